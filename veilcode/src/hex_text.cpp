/*
 * Converts between bytes and upper-case hex text through two tables built at compile time, and
 * hands decimal text to the big number's own parser. Decoding looks characters up in kDigitValues,
 * where 0xFF marks a bad one; encoding copies ready-made pairs from kBytePairs. DecodeHex checks
 * nothing, so its text must pass CheckHexText first, while DecodeHexBlock checks and decodes in
 * one pass.
 */
#include "hex_text.h"

#include <array>
#include <cstdint>
#include <functional>

namespace veilcode::detail {

namespace {

// The value of every character as an upper-case hex digit, 0xFF for the others.
constexpr std::array<std::uint8_t, 256> kDigitValues = [] {
    std::array<std::uint8_t, 256> values{};
    for (int c = 0; c < 256; ++c)
        values[c] = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0xFF;
    return values;
}();

// The two hex characters of every byte.
constexpr std::array<char, 512> kBytePairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<char, 512> pairs{};
    for (int b = 0; b < 256; ++b) {
        pairs[2 * b] = digits[b >> 4];
        pairs[2 * b + 1] = digits[b & 15];
    }
    return pairs;
}();

std::uint8_t ValueOf(char c)
{
    // A plain char may be signed, and a byte from 0x80 up would then index below the table.
    return kDigitValues[static_cast<unsigned char>(c)];
}

void WriteHex(char* to, std::string_view bytes)
{
    for (unsigned char b : bytes) {
        *to++ = kBytePairs[2 * b];
        *to++ = kBytePairs[2 * b + 1];
    }
}

}  // namespace

int HexDigit(char c)
{
    const std::uint8_t value = ValueOf(c);
    return value == 0xFF ? -1 : value;
}

int CheckHexText(std::string_view hex)
{
    // The bits add up: 201 valid characters give 1 | 2 = 3.
    int mask = 0;
    if (hex.size() % 2 != 0) mask |= 1;
    if (hex.size() > kMaxHexText) mask |= 2;
    for (char c : hex.substr(0, kMaxHexText)) {
        if (ValueOf(c) == 0xFF) {
            mask |= 4;
            break;
        }
    }
    return mask;
}

int DecodeHexBlock(std::string_view hex, unsigned char* out)
{
    // On this path out stays untouched; after a result of 4 it has already been overwritten.
    if (hex.size() % 2 != 0 || hex.size() > kMaxHexText) return CheckHexText(hex);
    std::uint8_t bad = 0;
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        const std::uint8_t high = ValueOf(hex[2 * i]), low = ValueOf(hex[2 * i + 1]);
        // "3A" gives 3 and 10, so bad becomes 11 and the byte 0x3A; a bad character makes bad 0xFF
        // for good.
        bad |= high | low;
        out[i] = static_cast<unsigned char>(high << 4 | (low & 15));
    }
    // Only a bad character has bits above the low four.
    return bad > 15 ? 4 : 0;
}

std::string DecodeHex(std::string_view hex)
{
    std::string bytes(hex.size() / 2, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(ValueOf(hex[2 * i]) << 4 | ValueOf(hex[2 * i + 1]));
    return bytes;
}

void EncodeHexInto(std::string& out, std::string_view bytes)
{
    // std::less orders unrelated pointers reliably, which the built-in < does not promise.
    const std::less<const char*> before;
    if (!before(bytes.data(), out.data()) && before(bytes.data(), out.data() + out.capacity())) {
        out = EncodeHex(bytes);  // the bytes lie in out itself
        return;
    }
    // Resizing may reallocate or overwrite the buffer, hence the overlap test before it.
    out.resize(2 * bytes.size());
    WriteHex(out.data(), bytes);
}

std::string EncodeHex(std::string_view bytes)
{
    std::string hex(2 * bytes.size(), '\0');
    WriteHex(hex.data(), bytes);
    return hex;
}


bool ReadDecimal(std::string_view text, CQBigNumber& out)
{
    return out.FromDisplay(text, 10) == 0;
}

}  // namespace veilcode::detail
