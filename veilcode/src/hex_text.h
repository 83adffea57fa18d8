#pragma once

#include <string>
#include <string_view>

#include <veilcode/big_number.h>

namespace veilcode::detail {

constexpr size_t kMaxNumberText = 480;  // characters of a decimal number text
constexpr size_t kMaxHexText = 200;     // characters of a hex block (100 bytes)
constexpr size_t kMaxBlockBytes = kMaxHexText / 2;

// Value of an upper-case hex digit 0-9, A-F; -1 for any other character.
int HexDigit(char c);
// Checks a hex block: 1 odd length, 2 longer than 200 characters, 4 another character than 0-9, A-F among
// the first 200.
int CheckHexText(std::string_view hex);
// Checks a hex block as CheckHexText does and, when it passes (0), decodes it into out (room for
// kMaxBlockBytes), in the same pass.
int DecodeHexBlock(std::string_view hex, unsigned char* out);
// Decodes a hex block that passed CheckHexText.
std::string DecodeHex(std::string_view hex);
std::string EncodeHex(std::string_view bytes);
// Writes the hex of bytes into out, replacing its contents.
void EncodeHexInto(std::string& out, std::string_view bytes);
// Reads decimal text; false when it is not a number (a bad character, or 2^800 or more).
bool ReadDecimal(std::string_view text, CQBigNumber& out);

}  // namespace veilcode::detail
