/*
 * Gives the codec object its table storage, answers header queries and routes a buffer to the
 * decoder for its kind. The queries share no state with the tables; each checks the magic and then
 * that its own field lies within size.
 */
#include <packlet/packlet.h>

#include "buffer_format.h"
#include "tables.h"

using namespace packlet::detail;

QCompress::QCompress() : t_(std::make_unique<Tables>()) {}

QCompress::~QCompress() = default;

// Copies the tables themselves, so the two objects never share working storage.
QCompress::QCompress(const QCompress& other) : t_(std::make_unique<Tables>(*other.t_)) {}

QCompress& QCompress::operator=(const QCompress& other)
{
    if (this != &other) *t_ = *other.t_;
    return *this;
}

short QCompress::GetDllVersion() const
{
    return LibraryVersion;
}

int QCompress::IsPacklet(const uint8_t* buffer, long size) const
{
    return hasMagic(buffer, size) ? 1 : 0;
}

short QCompress::CheckVersion(const uint8_t* buffer, long size) const
{
    if (!hasMagic(buffer, size) || size < 6) return -1;
    return static_cast<short>(readBe16(buffer + 4));
}

short QCompress::GetKindOfCompress(const uint8_t* buffer, long size) const
{
    if (!hasMagic(buffer, size) || size < 8) return -1;
    const uint16_t kind = readBe16(buffer + 6);
    // Compared while still unsigned, so a stored 0x8001 is out of range rather than a negative
    // short.
    return kind >= KindRunLength && kind <= KindSlide ? static_cast<short>(kind) : -1;
}

long QCompress::GetSrcLength(const uint8_t* buffer, long size) const
{
    if (!hasMagic(buffer, size) || size < 12) return -1;
    // Widening from unsigned keeps a stored 0xFFFFFFFF apart from -1 where long has 64 bits.
    return readBe32(buffer + 8);
}

long QCompress::GetDestLength(const uint8_t* buffer, long size) const
{
    if (!hasMagic(buffer, size) || size < HeaderSize) return -1;
    return readBe32(buffer + 12);
}

long QCompress::AutoDeCompress(uint8_t* dst, long dstCapacity, const uint8_t* src, long srcLength)
{
    // A missing magic or a source under 8 bytes yields -1 here and ends in the default branch.
    switch (GetKindOfCompress(src, srcLength)) {
    case KindRunLength:
        return QDeRunLength(dst, dstCapacity, src, srcLength);
    case KindHuffman:
        return QDeHuffman(dst, dstCapacity, src, srcLength);
    case KindSlide:
        return QDeSlide(dst, dstCapacity, src, srcLength);
    default:
        return -1;
    }
}
