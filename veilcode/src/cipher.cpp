// The cipher object: key derivation, the block cipher over base-n digits and the byte/number conversions.
#include <veilcode/cipher.h>

#include <vector>

#include "big_access.h"
#include "big_ops.h"
#include "hex_text.h"

using namespace veilcode::detail;

namespace {

using Access = BigNumberAccess;

constexpr size_t kMaxNumberBytes = 102;  // 816 bits

// Bits of the decimal operands of Char2E and E2D_.
int CheckFactor(std::string_view text, CQBigNumber& out, int badBit, int smallBit)
{
    if (!ReadDecimal(text, out)) return badBit;
    return out < CQBigNumber(4) ? smallBit : 0;
}

// (p - 1) times (q - 1).
CQBigNumber Phi(const CQBigNumber& p, const CQBigNumber& q)
{
    return (p - CQBigNumber(1)) * (q - CQBigNumber(1));
}

std::string_view SkipLeadingZeros(std::string_view bytes)
{
    size_t first = bytes.find_first_not_of('\0');
    return first == std::string_view::npos ? std::string_view() : bytes.substr(first);
}

// The block transformation: the message bytes as a number written in base n, each digit raised to the
// exponent modulo n, the digits put together again in base n. Fails with kOutOfRange when a number leaves
// the range or the result exceeds 100 bytes; a zero message gives no bytes.
int TransformBlock(CCipher& cipher, const CQBigNumber& e, const CQBigNumber& n, std::string_view bytes,
                   bool residues, std::string& out)
{
    CQBigNumber rest = cipher.Bin2BigNumber(bytes);
    if (Access::IsFailed(rest)) return CCipher::kOutOfRange;
    std::vector<CQBigNumber> digits;  // most significant last
    while (!Access::IsZero(rest)) {
        CQBigNumber digit;
        Access::Divide(rest, n, &rest, &digit);
        if (Access::IsFailed(digit)) return CCipher::kOutOfRange;
        digits.push_back(residues ? digit.powmod2(e, n) : digit.powmod(e, n));
    }
    CQBigNumber c;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        c = c * n + *it;
        if (Access::IsFailed(c)) return CCipher::kOutOfRange;
    }
    std::string result;
    if (!Access::IsZero(c)) cipher.BigNumber2Bin(result, c);
    if (result.size() > kMaxBlockBytes) return CCipher::kOutOfRange;
    out = std::move(result);
    return 0;
}

// Bits 0x01, 0x04 and 0x10 of the block cipher for numbers already read. Every check is made: an
// exponent not below n is reported beside a bad exponent or modulus whenever both are numbers.
int CheckBlockKey(const CQBigNumber& e, bool eRead, const CQBigNumber& n, bool nRead)
{
    eRead = eRead && !Access::IsFailed(e);
    nRead = nRead && !Access::IsFailed(n);
    int mask = 0;
    if (!eRead || e <= CQBigNumber(1)) mask |= 0x01;
    if (!nRead || n < CQBigNumber(256)) mask |= 0x04;
    if (eRead && nRead && !(e < n)) mask |= 0x10;
    return mask;
}

int CheckBlockHex(std::string_view hex)
{
    return CheckHexText(hex) << 5;
}

int CipherNumbers(CCipher& cipher, const CQBigNumber& e, const CQBigNumber& n, std::string_view hexIn,
                  bool residues, std::string& hexOut)
{
    unsigned char in[kMaxBlockBytes];
    int mask = CheckBlockKey(e, true, n, true) | DecodeHexBlock(hexIn, in) << 5;
    if (mask != 0) return mask;
    std::string bytes;
    mask = TransformBlock(cipher, e, n, std::string_view(reinterpret_cast<const char*>(in), hexIn.size() / 2),
                          residues, bytes);
    if (mask == 0) EncodeHexInto(hexOut, bytes);
    return mask;
}

}  // namespace

CCipher::CCipher()
    : m_bFirstUse(1), m_bKey2Known(false), m_bKey1Known(false), m_bStreamValid(false), m_szKey2{}, m_szKey1{},
      m_nKey2Len(0), m_nKey1Len(0), m_abKey2{}, m_abKey1{}, m_abStream{}
{
}

CCipher::~CCipher() = default;

int CCipher::Char2E(std::string_view p, std::string_view q, std::string_view text, std::string& eOut)
{
    text = text.substr(0, text.find('\0'));
    CQBigNumber P;
    CQBigNumber Q;
    int mask = CheckFactor(p, P, 0x01, 0x02) | CheckFactor(q, Q, 0x04, 0x08);
    if (text.empty()) mask |= 0x10;
    if (text.size() > kMaxBlockBytes) mask |= kOutOfRange;  // its number would reach 2^800
    if (mask != 0) return mask;

    CQBigNumber phi = Phi(P, Q);
    if (Access::IsFailed(phi)) return kOutOfRange;
    CQBigNumber limit = phi - CQBigNumber(1);
    CQBigNumber x = Bin2BigNumber(text);
    // A text whose number reaches phi is taken modulo phi first: stepping up from it would pass phi - 2
    // at once and restart from 2, so that most long texts would end at one small e.
    if (x >= limit) x = x % phi;
    if (x < CQBigNumber(2)) x = CQBigNumber(2);
    // Step up to the next number with an inverse modulo phi; past phi - 2 the search goes on from 2.
    for (;;) {
        CQBigNumber inverse;
        inverse.invmod(x, phi);
        if (Access::IsFailed(inverse)) return kOutOfRange;
        if (!Access::IsZero(inverse)) break;
        x = x + CQBigNumber(1);
        if (Access::IsFailed(x)) return kOutOfRange;
        if (x >= limit) x = CQBigNumber(2);
    }
    CQBigNumber e = x % phi;
    eOut = e.ToDisplay(10);
    return 0;
}

int CCipher::E2D_(std::string_view p, std::string_view q, std::string_view e, std::string& dOut)
{
    CQBigNumber P;
    CQBigNumber Q;
    CQBigNumber E;
    int mask = CheckFactor(p, P, 0x01, 0x02) | CheckFactor(q, Q, 0x04, 0x08);
    bool eRead = ReadDecimal(e, E);
    if (!eRead) {
        mask |= 0x10;
    } else if (E < CQBigNumber(2)) {
        mask |= 0x20;
    }
    CQBigNumber phi = Phi(P, Q);
    if ((mask & 0x05) == 0 && eRead && (Access::IsFailed(phi) || phi < E)) mask |= 0x40;
    if (mask != 0) return mask;

    CQBigNumber d;
    d.invmod(E, phi);
    if (Access::IsFailed(d)) return kOutOfRange;
    if (Access::IsZero(d)) return 0x80;
    dOut = d.ToDisplay(10);
    return 0;
}

int CCipher::Cipher_(std::string_view exponent, std::string_view n, std::string_view hexIn,
                     std::string& hexOut)
{
    CQBigNumber e;
    CQBigNumber modulus;
    bool eRead = ReadDecimal(exponent, e);
    bool nRead = ReadDecimal(n, modulus);
    int mask = CheckBlockKey(e, eRead, modulus, nRead) | CheckBlockHex(hexIn);
    if (exponent.size() > kMaxNumberText) mask |= 0x02;
    if (n.size() > kMaxNumberText) mask |= 0x08;
    if (mask != 0) return mask;
    return CipherNumbers(*this, e, modulus, hexIn, true, hexOut);
}

int CCipher::CipherBN(CQBigNumber exponent, CQBigNumber n, std::string_view hexIn, std::string& hexOut)
{
    return CipherNumbers(*this, exponent, n, hexIn, true, hexOut);
}

int CCipher::CipherBNold(CQBigNumber exponent, CQBigNumber n, std::string_view hexIn, std::string& hexOut)
{
    return CipherNumbers(*this, exponent, n, hexIn, false, hexOut);
}

int CCipher::RSA(std::string_view exponent, std::string_view n, std::string_view in, std::string& out)
{
    CQBigNumber e;
    CQBigNumber modulus;
    bool eRead = ReadDecimal(exponent, e);
    bool nRead = ReadDecimal(n, modulus);
    int mask = 0;
    if (!eRead || e <= CQBigNumber(1)) mask |= 0x01;
    if (!nRead || modulus < CQBigNumber(256)) mask |= 0x02;
    if (in.size() > 65535) mask |= 0x04;
    if ((mask & 0x03) == 0) {
        if (!(e < modulus)) mask |= 0x08;
        if (!(e.gcd(modulus) == CQBigNumber(1))) mask |= 0x10;
    }
    if (SkipLeadingZeros(in).size() > kMaxNumberBytes) mask |= kOutOfRange;
    if (mask != 0) return mask;
    return TransformBlock(*this, e, modulus, in, true, out);
}

std::string CCipher::Cipher(std::string_view exponent, std::string_view n, std::string_view hex)
{
    std::string out;
    if (exponent.size() > kMaxNumberText || n.size() > kMaxNumberText || hex.size() > kMaxHexText) return out;
    if (Cipher_(exponent, n, hex, out) != 0) out.clear();
    return out;
}

int CCipher::CipherCheck(std::string_view exponent, std::string_view n, std::string_view hex)
{
    int mask = 0;
    if (exponent.size() > kMaxNumberText) mask |= 0x02;
    if (n.size() > kMaxNumberText) mask |= 0x08;
    if (hex.size() > kMaxHexText) mask |= 0x40;
    if (mask != 0) return mask;
    std::string out;
    return Cipher_(exponent, n, hex, out);
}

std::string CCipher::E2D(std::string_view p, std::string_view q, std::string_view e)
{
    std::string out;
    if (p.size() > kMaxNumberText || q.size() > kMaxNumberText || e.size() > kMaxNumberText) return out;
    if (E2D_(p, q, e, out) != 0) out.clear();
    return out;
}

int CCipher::E2DCheck(std::string_view p, std::string_view q, std::string_view e)
{
    int mask = 0;
    if (p.size() > kMaxNumberText) mask |= 0x01;
    if (q.size() > kMaxNumberText) mask |= 0x04;
    if (e.size() > kMaxNumberText) mask |= 0x10;
    if (mask != 0) return mask;
    std::string out;
    return E2D_(p, q, e, out);
}

CQBigNumber CCipher::Bin2BigNumber(std::string_view bytes)
{
    bytes = SkipLeadingZeros(bytes);
    if (bytes.size() > kMaxNumberBytes) return Access::Failed();
    CQBigNumber x;
    int used = bytes.empty() ? 0 : static_cast<int>((bytes.size() - 1) / 2);
    size_t pos = 0;
    for (int digit = used; digit >= 0 && pos < bytes.size(); --digit) {
        // With an odd count the first byte alone makes the top digit.
        bool single = digit == used && bytes.size() % 2 != 0;
        uint16_t v = static_cast<unsigned char>(bytes[pos++]);
        if (!single) v = static_cast<uint16_t>(v << 8 | static_cast<unsigned char>(bytes[pos++]));
        x.SetValue(v, static_cast<uint16_t>(digit));
    }
    x.SetUsed(static_cast<char>(used));
    return x;
}

int CCipher::BigNumber2Bin(std::string& out, CQBigNumber number)
{
    out.clear();
    int used = Access::UsedIndex(number);
    for (int digit = used; digit >= 0; --digit) {
        uint16_t v = number.GetValue(static_cast<uint16_t>(digit));
        if (digit != used || v >= 256) out += static_cast<char>(v >> 8);
        out += static_cast<char>(v & 0xFF);
    }
    return static_cast<int>(out.size());
}

void CCipher::GetVersion(std::string& out)
{
    out = "Veilcode Version1.3";
}
