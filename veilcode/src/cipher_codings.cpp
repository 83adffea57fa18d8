// Hex and percent codings of the cipher object.
#include <veilcode/cipher.h>

#include "diagnostics.h"
#include "hex_text.h"

using namespace veilcode::detail;

namespace {

constexpr size_t kMaxPlainText = 127;  // bytes that CString2CStringHex takes

// Reports "おっと(in CCipher::<where>)" and answers 1.
int Oops(const char* where)
{
    ReportMessage(std::string(kOopsPrefix) + where + ")");
    return 1;
}

// A position past the end answers -1 just as a bad character does, so callers need one test for
// both.
int DigitAt(std::string_view text, size_t pos)
{
    return pos < text.size() ? HexDigit(text[pos]) : -1;
}

}  // namespace

void CCipher::Bin2CharHex(std::string& out, std::string_view in)
{
    EncodeHexInto(out, in);
}

// Answers the number of bytes, or the negated mask of DecodeHexBlock; on failure out is left as it
// was.
int CCipher::CharHex2Bin(std::string& out, std::string_view hex)
{
    unsigned char bytes[kMaxBlockBytes];
    int mask = DecodeHexBlock(hex, bytes);
    if (mask != 0) return -mask;
    out.assign(reinterpret_cast<const char*>(bytes), hex.size() / 2);
    return static_cast<int>(out.size());
}

void CCipher::CharToHexChar(std::string& out, std::string_view in)
{
    EncodeHexInto(out, in);
}

int CCipher::HexCharToChar(std::string& out, std::string_view hex, int count)
{
    out.clear();
    // The comparison is made in int, so a count of zero or less reads nothing and succeeds. After
    // a failure out keeps the bytes before it: "4A4" with count 2 leaves one byte.
    for (size_t i = 0; static_cast<int>(i) < count; ++i) {
        int high = DigitAt(hex, 2 * i);
        if (high < 0) return Oops("HexCharToChar_1");
        int low = DigitAt(hex, 2 * i + 1);
        if (low < 0) return Oops("HexCharToChar_2");
        out += static_cast<char>(high * 16 + low);
    }
    return 0;
}

void CCipher::CharToPercentChar(std::string& out, std::string_view in)
{
    out.clear();
    for (char c : in)
        out += "%" + EncodeHex(std::string_view(&c, 1));
}

int CCipher::PercentCharToChar(std::string& out, std::string_view in, int count)
{
    out.clear();
    for (size_t i = 0; static_cast<int>(i) < count; ++i) {
        // Each byte takes exactly three characters and must be coded: "%41%42" with count 2 reads
        // as "AB", while a plain letter in place of the % fails.
        if (3 * i >= in.size() || in[3 * i] != '%') return Oops("PercentCharToChar_1");
        int high = DigitAt(in, 3 * i + 1);
        if (high < 0) return Oops("PercentCharToChar_2");
        int low = DigitAt(in, 3 * i + 2);
        if (low < 0) return Oops("PercentCharToChar_3");
        out += static_cast<char>(high * 16 + low);
    }
    return 0;
}

std::string CCipher::CString2CStringHex(std::string_view text)
{
    if (text.size() > kMaxPlainText) return {};
    return EncodeHex(text);
}

std::string CCipher::CStringHex2CString(std::string_view hex)
{
    std::string bytes;
    // A negative answer is a failed decoding and zero an empty result; both give an empty text.
    // "410042" decodes to three bytes but returns "A".
    if (CharHex2Bin(bytes, hex) <= 0) return {};
    // The bytes are taken as text, which ends at the first NUL.
    return bytes.substr(0, bytes.find('\0'));
}

std::string CCipher::Bin2CStringHex(std::string_view bytes)
{
    return EncodeHex(bytes);
}

int CCipher::CStringHex2Bin(std::string& out, std::string_view hex)
{
    // The same answer as the negated too-long bit that CharHex2Bin passes on.
    if (hex.size() > kMaxHexText) return -2;
    return CharHex2Bin(out, hex);
}
