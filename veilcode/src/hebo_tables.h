#pragma once

#include <cstddef>

namespace veilcode::detail {

constexpr size_t kMaxScrambleBytes = 100;  // a block's bytes

// The fixed part of the keyed scramble: a re-ordering of the bytes with complements, then the same bit
// permutation on every byte, both chosen by the block length mod 4. Each is its own inverse and the two
// commute, so applying Scramble twice gives back the input. Blocks up to kMaxScrambleBytes
// go through tables made once.
void Scramble(unsigned char* data, size_t len);
// XORs the block with stream (at least len bytes), scrambles it and XORs it with stream again, in one
// pass; len is at most kMaxScrambleBytes.
void ScrambleBetween(unsigned char* data, size_t len, const unsigned char* stream);
// The same as Scramble, applying the rules one by one.
void ScrambleByRules(unsigned char* data, size_t len);

}  // namespace veilcode::detail
