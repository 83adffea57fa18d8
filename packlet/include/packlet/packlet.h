#pragma once

#include <cstdint>
#include <memory>

#include <packlet/export.h>
#include <packlet/message.h>

// Lossless coders for in-memory buffers behind one format: every compressed buffer begins with a
// 16-byte big-endian header ("QSCo", version, kind, uncompressed length, total length).
//
// Coders (dst, src, len): -1 for len below 1 (or above 2^32 - 1), 0 when the data does not shrink
// (len of 17 or less included; dst then holds nothing of use), else the total length of the buffer.
// dst must hold len bytes.
//
// Decoders (dst, dstCapacity, src, srcLength): -1 for a buffer that is not of their kind or whose header
// does not fit the two buffers (total below 16 or above srcLength, uncompressed length above dstCapacity);
// else the number of bytes written, which the caller compares with GetSrcLength. Damaged data gives -1 and
// a message, except where the data merely ends early: a run-length buffer ending between items (or at an
// end item) gives what it holds, a sliding-window buffer gives what it holds with a message. Decoders
// never touch memory outside either buffer.
//
// An object holds the coders' tables on the heap and serves one call at a time; it is small enough to
// live on a thread's stack. Separate objects are independent.
class PACKLET_EXPORT QCompress {
public:
    enum Kind : short { KindRunLength = 1, KindHuffman = 2, KindSlide = 3 };
    static constexpr long HeaderSize = 16;

    QCompress();
    ~QCompress();
    QCompress(const QCompress& other);
    QCompress& operator=(const QCompress& other);

    short GetDllVersion() const;

    // Header queries read at most the first 16 bytes and never beyond size.
    int IsPacklet(const uint8_t* buffer, long size) const;
    short CheckVersion(const uint8_t* buffer, long size) const;
    short GetKindOfCompress(const uint8_t* buffer, long size) const;
    // The uncompressed length as stored (0 to 2^32 - 1), or -1. A caller sizing a buffer from it must
    // refuse values above its own limit.
    long GetSrcLength(const uint8_t* buffer, long size) const;
    long GetDestLength(const uint8_t* buffer, long size) const;

    long AutoDeCompress(uint8_t* dst, long dstCapacity, const uint8_t* src, long srcLength);

    long QRunLength(uint8_t* dst, const uint8_t* src, long len);
    long QDeRunLength(uint8_t* dst, long dstCapacity, const uint8_t* src, long srcLength);
    long QHuffman(uint8_t* dst, const uint8_t* src, long len);
    long QDeHuffman(uint8_t* dst, long dstCapacity, const uint8_t* src, long srcLength);
    long QSlide(uint8_t* dst, const uint8_t* src, long len);
    long QDeSlide(uint8_t* dst, long dstCapacity, const uint8_t* src, long srcLength);

private:
    struct RunCursor;
    struct Tables;

    int ClearThrough(RunCursor& cur, long count);
    int ProcessRun(RunCursor& cur, int width);

    void init_tree();
    void insert_node(int r);
    void delete_node(int p);

    std::unique_ptr<Tables> t_;
};
