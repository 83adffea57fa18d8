// Text in code page 932 (Shift-JIS with the vendor extensions), the byte form of every text the
// program stores or sends. Conversions go through glibc iconv and never substitute: a character
// that has no form on the other side makes the conversion fail and reports where.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QString;

namespace murex {

// Where a failed conversion stopped: the byte offset in the input of the first character that
// could not be converted (or of the incomplete sequence at its end).
struct ConversionError {
    std::size_t offset = 0;
};

std::optional<std::string> utf8ToCp932(std::string_view utf8, ConversionError* error = nullptr);
std::optional<std::string> cp932ToUtf8(std::string_view cp932, ConversionError* error = nullptr);
std::optional<std::string> utf16ToCp932(std::u16string_view utf16, ConversionError* error = nullptr);

std::optional<std::string> qstringToCp932(const QString& text, ConversionError* error = nullptr);
std::optional<QString> cp932ToQString(std::string_view cp932, ConversionError* error = nullptr);

// For showing bytes that came from outside: every byte that is not valid CP932 becomes U+FFFD.
QString cp932ToDisplay(std::string_view cp932);

// The CP932 bytes of one of the program's own fixed texts, written in UTF-8 in the source.
// A text without a CP932 form is a programming error: throws std::logic_error.
std::string cp932(std::string_view utf8);

// First byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool isCp932LeadByte(std::uint8_t byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Number of characters: a lead byte and the byte after it count as one.
std::size_t cp932CharCount(std::string_view cp932);

// The largest length not above maxBytes that does not split a double-byte character.
std::size_t cp932CutLength(std::string_view cp932, std::size_t maxBytes);

// The text cut to at most maxBytes bytes without splitting a double-byte character.
std::string cp932Cut(std::string_view cp932, std::size_t maxBytes);

// Whether text holds needle, byte for byte and case-sensitive, starting only on a character
// boundary of text: a match never begins at the second byte of a double-byte character. An empty
// needle is found in any text.
bool cp932Contains(std::string_view text, std::string_view needle);
// The byte offset of the first such match, or std::string_view::npos.
std::size_t cp932Find(std::string_view text, std::string_view needle);

}  // namespace murex
