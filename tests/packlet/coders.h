#pragma once

#include <packlet/packlet.h>

#include "test_data.h"

namespace packlet::test {

// One coder pair of QCompress, for tables over all three.
struct Coder {
    const char* name;
    short kind;
    long (QCompress::*encode)(uint8_t*, const uint8_t*, long);
    long (QCompress::*decode)(uint8_t*, long, const uint8_t*, long);
};

inline const Coder runLength{"RunLength", 1, &QCompress::QRunLength, &QCompress::QDeRunLength};
inline const Coder huffman{"Huffman", 2, &QCompress::QHuffman, &QCompress::QDeHuffman};
inline const Coder slide{"Slide", 3, &QCompress::QSlide, &QCompress::QDeSlide};
inline const Coder allCoders[] = {runLength, huffman, slide};

// Encodes into a buffer of exactly the input's size; result is the coder's answer, the buffer is cut to it.
struct Encoded {
    long result;
    Bytes buffer;
};

inline Encoded encodeWith(QCompress& q, const Coder& c, const Bytes& in)
{
    Bytes dst(in.size());
    const long result = (q.*c.encode)(dst.data(), in.data(), static_cast<long>(in.size()));
    dst.resize(result > 0 ? static_cast<size_t>(result) : 0);
    return {result, dst};
}

}  // namespace packlet::test
