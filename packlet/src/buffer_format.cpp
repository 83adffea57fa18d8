/*
 * Writes and checks the header around each payload. A coder calls startHeader first and
 * finishHeader once the total is known; a decoder passes through openPayload before it touches any
 * payload byte.
 */
#include "buffer_format.h"

#include <cstring>

namespace packlet::detail {

bool hasMagic(const uint8_t* buffer, long size)
{
    return buffer != nullptr && size >= 4 && std::memcmp(buffer, "QSCo", 4) == 0;
}

void startHeader(uint8_t* dst, short kind, long srcLength)
{
    std::memcpy(dst, "QSCo", 4);
    dst[4] = static_cast<uint8_t>(LibraryVersion >> 8);
    dst[5] = static_cast<uint8_t>(LibraryVersion);
    dst[6] = static_cast<uint8_t>(kind >> 8);
    dst[7] = static_cast<uint8_t>(kind);
    writeBe32(dst + 8, static_cast<uint32_t>(srcLength));
    // A zero total is below HeaderSize, so openPayload refuses a buffer that finishHeader never
    // completed.
    writeBe32(dst + 12, 0);
}

void finishHeader(uint8_t* dst, long total)
{
    writeBe32(dst + 12, static_cast<uint32_t>(total));
}

bool openPayload(const uint8_t* dst, long dstCapacity, const uint8_t* src, long srcLength, short kind,
                 Payload& out)
{
    // The length test comes first, as the reads below reach offset 15.
    if (srcLength < HeaderSize || !hasMagic(src, srcLength) || readBe16(src + 6) != kind) return false;
    const long outLength = readBe32(src + 8);
    const long total = readBe32(src + 12);
    if (total < HeaderSize || total > srcLength || outLength > dstCapacity) return false;
    if (dst == nullptr && outLength > 0) return false;
    // Bytes after the total are ignored: a total of 40 in a 50-byte source leaves 24 payload
    // bytes.
    out = Payload{src + HeaderSize, total - HeaderSize, outLength};
    return true;
}

}  // namespace packlet::detail
