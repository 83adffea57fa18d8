#pragma once

#include <cstdint>
#include <string>

// The 16-byte header shared by all coders, all numbers big-endian:
// magic "QSCo", version (2), kind (2), uncompressed length (4), total length with header (4).
namespace packlet::detail {

constexpr long HeaderSize = 16;
constexpr short LibraryVersion = 256;
constexpr long MaxLength = 0xFFFFFFFFL;

inline uint16_t readBe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

inline uint32_t readBe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

inline void writeBe32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

bool hasMagic(const uint8_t* buffer, long size);

// Writes magic, version, kind and uncompressed length; the total is filled in by finishHeader.
void startHeader(uint8_t* dst, short kind, long srcLength);
void finishHeader(uint8_t* dst, long total);

// What a decoder may use of a buffer whose header was found sound.
struct Payload {
    const uint8_t* data;  // first payload byte
    long size;            // payload bytes (total length minus header)
    long outLength;       // uncompressed length from the header
};

// Accepts src only when it carries the magic and the given kind, its total lies between 16 and
// srcLength and its uncompressed length fits dstCapacity (and dst, when there is anything to write).
bool openPayload(const uint8_t* dst, long dstCapacity, const uint8_t* src, long srcLength, short kind,
                 Payload& out);

// Hands a CP932 text to the program's message handler.
void showMessage(const std::string& cp932Text);

}  // namespace packlet::detail
