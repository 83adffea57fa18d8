#pragma once

#include <string>

// Payload of kind 2: byte symbol count (256 written as 0), entries of byte value, code length and
// code bytes; pair symbol count, entries of first byte, second byte, code length and code bytes; then
// the codes of the data. Codes are packed most significant bit first, padded with zero bits.
namespace packlet::detail {

inline long codeBytes(int bits)
{
    return (bits + 7) / 8;
}

// "エラー、一致する逆変換がありません" in CP932
inline const std::string huffmanDamagedText =
    "\x83\x47\x83\x89\x81\x5b\x81\x41\x88\xea\x92\x76\x82\xb7\x82\xe9"
    "\x8b\x74\x95\xcf\x8a\xb7\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9"
    "\x82\xf1";

}  // namespace packlet::detail
