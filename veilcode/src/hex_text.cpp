#include "hex_text.h"

namespace veilcode::detail {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int CheckHexText(std::string_view hex)
{
    int mask = 0;
    if (hex.size() % 2 != 0) mask |= 1;
    if (hex.size() > kMaxHexText) mask |= 2;
    for (char c : hex.substr(0, kMaxHexText)) {
        if (HexDigit(c) < 0) {
            mask |= 4;
            break;
        }
    }
    return mask;
}

std::string DecodeHex(std::string_view hex)
{
    std::string bytes(hex.size() / 2, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]));
    }
    return bytes;
}

std::string EncodeHex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

bool ReadDecimal(std::string_view text, CQBigNumber& out)
{
    return out.FromDisplay(text, 10) == 0;
}

}  // namespace veilcode::detail
