#pragma once

#include <cstdint>
#include <vector>

// The sliding-window coder written plainly from its rules (int links in three arrays, a byte-by-byte
// compare), as the reference our coder's speed is measured against. Gives the same bytes as
// QCompress::QSlide, header included; an empty vector where that gives 0 (no gain) or -1.
std::vector<uint8_t> plainSlide(const std::vector<uint8_t>& src);
