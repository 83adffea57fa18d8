/*
 * Runs zlib on whole buffers, with one Z_FINISH call for each direction, and reports anything
 * short of a complete stream as a failure.
 */
#include "zlib_coders.h"

#include <zlib.h>

std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& in, int level, int strategy)
{
    z_stream s{};
    if (deflateInit2(&s, level, Z_DEFLATED, -15, 8, strategy) != Z_OK) return {};
    // The bound covers the worst case, so a single deflate call can finish.
    std::vector<uint8_t> out(deflateBound(&s, in.size()));
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&s, Z_FINISH);
    out.resize(rc == Z_STREAM_END ? s.total_out : 0);
    deflateEnd(&s);
    return out;
}

long zlibDecompress(const std::vector<uint8_t>& in, std::vector<uint8_t>& out)
{
    z_stream s{};
    if (inflateInit2(&s, -15) != Z_OK) return -1;
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&s, Z_FINISH);
    // An output buffer that is too small also ends here as -1, since the stream end is not
    // reached.
    const long written = rc == Z_STREAM_END ? static_cast<long>(s.total_out) : -1;
    inflateEnd(&s);
    return written;
}
