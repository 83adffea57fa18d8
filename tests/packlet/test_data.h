#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Deterministic inputs for the coder tests.
namespace packlet::test {

using Bytes = std::vector<uint8_t>;

Bytes randomBytes(size_t size, uint32_t seed = 1);
Bytes hexText(size_t size);         // upper-case hex of pseudo-random bytes, with line breaks
Bytes cp932Text(size_t size);       // hiragana, kanji, ASCII punctuation and line breaks in CP932
Bytes longRuns(size_t size);        // runs of one to four byte patterns of varying lengths
Bytes skewedAllBytes(size_t size);  // every byte value, low values far more often than high ones
Bytes mixedText(size_t size);       // CP932 text broken by runs of one byte
Bytes repeat(const std::string& text, size_t times);

}  // namespace packlet::test
