#pragma once

#include <cstdint>
#include <vector>

// The reference coder: raw deflate (no header, no checksum, as our buffers have none).
std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& in, int level, int strategy);
// Inflates into out (sized by the caller to the uncompressed length); returns the bytes written or -1.
long zlibDecompress(const std::vector<uint8_t>& in, std::vector<uint8_t>& out);
