// The cipher file: an enciphered body followed by a trailer read from the end of the file. The
// trailer carries the check text (under the user pair), the hint and the inner lengths (under the
// prefix pair), the random prefix, the second-key text and the outer lengths (under the fixed trailer
// pair), then the marker FF 1F. Everything here works on bytes in memory and checks every length
// and position it reads against the data it has.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <veilcode/veilcode.h>

class CUtility;

inline constexpr std::size_t kPieceBytes = 64;      // text bytes a block-run piece holds
inline constexpr std::size_t kMaxPieceCipher = 99;  // a BCD length byte holds two decimal digits
inline constexpr std::size_t kNumberFieldBytes = 16;
inline constexpr std::size_t kStreamSourceBytes = 100;  // trailer bytes that make the block-length stream
inline constexpr std::size_t kStreamChars = 200;
inline constexpr unsigned char kMarkerLead = 0xFF;
inline constexpr unsigned char kMarkerDecrypt = 0x1F;
inline constexpr unsigned char kMarkerOther = 0x0F;

// 0 to 15 for '0'-'9' and 'A'-'F', -1 for anything else (lower case included).
int HexDigitValue(char c);

// The BCD length byte for 0 to 99 (64 gives 0x64), and back: -1 for a byte with a nibble above 9.
unsigned char BcdLengthByte(int value);
int BcdLengthValue(unsigned char byte);

// Appends the block run of text (not empty, no NUL) enciphered with Cipher_(exponent, n); returns
// its length in bytes, or -1 when the text is refused or a piece does not encipher into 1-99 bytes.
long WriteCipherString(CCipher& cipher, std::string& out, std::string_view text, std::string_view exponent,
                       std::string_view n);
// Deciphers the run of len bytes that begins distance bytes before the end of file. nullopt when the
// run does not lie within the file, a length byte is not BCD or overruns the run, or a piece fails.
std::optional<std::string> ReadCipherString(CCipher& cipher, std::string_view file, std::int64_t len,
                                            std::int64_t distance, std::string_view exponent,
                                            std::string_view n);

// Appends the 16-byte number field holding value (scrambled with HeboCipher(key, n)); false on a
// failed scramble. The filler digits come from the thread's random generator.
bool WriteCipherNumber(CUtility& util, std::string& out, std::int64_t value, std::string_view key,
                       std::string_view n);
// The value of the field that begins distance bytes before the end: its leading decimal digits, 0
// when there are none; -1 when the field lies outside the file or does not unscramble.
std::int64_t ReadCipherNumber(CCipher& cipher, std::string_view file, std::int64_t distance,
                              std::string_view key, std::string_view n);

// What a trailer holds, in the clear.
struct TrailerFields {
    std::string check;  // decimal text of the user d
    std::string hint;
    std::string prefix;     // the random prefix H
    std::string secondKey;  // SecondKeyText of a sign or of none (core/second_key.h)
};

struct TrailerKeys {
    std::string n;
    std::string trailerE;  // enciphers H, K and the outer lengths
    std::string trailerD;  // deciphers H and K
};

// The trailer bytes for fields, with the user exponent userE and the prefix exponent prefixE.
// nullopt when a field is refused (empty, NUL inside) or a cipher step fails.
std::optional<std::string> BuildTrailer(CUtility& util, const TrailerFields& fields, std::string_view userE,
                                        std::string_view prefixE, const TrailerKeys& keys);

// What the reader learns before any password: lengths, H, K, the prefix pair and the hint.
struct TrailerInfo {
    std::int64_t lenC = 0, lenD = 0, lenH = 0, lenK = 0;
    std::int64_t size = 0;  // T
    std::string prefix, secondKey, hint;
    std::string prefixE, prefixD;
};

// OuterDamaged: the outer lengths, K or H (under the fixed trailer pair) do not fit the file or do not
// decipher; InnerDamaged: the same for the inner lengths and the hint (under the prefix pair).
enum class TrailerStatus { Ok, NotCipherFile, OuterDamaged, InnerDamaged };

// Reads the outer fields, derives the prefix pair from H with p and q, and reads the inner fields.
// NotCipherFile when the file does not end in FF 1F; a Damaged status for any length or position
// that does not fit the file (a trailer shorter than 100 bytes included) or a field that fails to
// decipher.
TrailerStatus ReadTrailer(CCipher& cipher, std::string_view file, std::string_view p, std::string_view q,
                          const TrailerKeys& keys, TrailerInfo& info);
// The check text deciphered with the user d of a password try; nullopt when it fails to decipher.
std::optional<std::string> ReadCheckText(CCipher& cipher, std::string_view file, const TrailerInfo& info,
                                         std::string_view userD, std::string_view n);

// True when the file has at least 34 bytes, ends in FF 1F or FF 0F, and both outer length fields
// read with (key, n) are above 0.
bool IsCryptBytes(CCipher& cipher, std::string_view file, std::string_view key, std::string_view n);

// The 200 hex characters S that give the block lengths: the trailer's first 100 bytes as hex through
// HeboCipher(e, n). nullopt when fewer than 100 bytes are given or the scramble fails.
std::optional<std::string> BlockLengthStream(CCipher& cipher, std::string_view trailerHead,
                                             std::string_view e, std::string_view n);
