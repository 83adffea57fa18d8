// The keyed self-inverse scramble of up to 100 bytes and the key stream it remembers.
#include <veilcode/cipher.h>

#include <cstring>

#include "big_access.h"
#include "big_ops.h"
#include "hebo_tables.h"
#include "hex_text.h"

using namespace veilcode::detail;

namespace {

// Reads a key text into its number; returns the key's mask bits. isNumber tells whether number holds
// the text's value (also when that value fails its bound).
int ReadKeyText(std::string_view text, bool (*tooSmall)(const CQBigNumber&), int badBit, int longBit,
                CQBigNumber& number, bool& isNumber)
{
    int mask = text.size() > kMaxNumberText ? longBit : 0;
    isNumber = ReadDecimal(text, number) && !BigNumberAccess::IsFailed(number);
    if (!isNumber || tooSmall(number)) mask |= badBit;
    return mask;
}

void StoreBytes(CCipher& cipher, const CQBigNumber& number, unsigned char* bytes, int32_t& len)
{
    std::string out;
    cipher.BigNumber2Bin(out, number);
    std::memcpy(bytes, out.data(), out.size());
    len = static_cast<int32_t>(out.size());
}

void Remember(std::string_view text, char* remembered, bool& known)
{
    std::memcpy(remembered, text.data(), text.size());
    remembered[text.size()] = '\0';
    known = true;
}

bool Remembered(std::string_view text, const char* remembered, bool known)
{
    return known && text == std::string_view(remembered);
}


}  // namespace

int CCipher::ReadKey1(std::string_view text, bool& isNumber)
{
    isNumber = true;
    if (Remembered(text, m_szKey1, m_bKey1Known)) return 0;
    m_bKey1Known = false;
    m_bStreamValid = false;
    int mask = ReadKeyText(
        text, [](const CQBigNumber& k) { return k <= CQBigNumber(1); }, 0x01, 0x02, m_bnKey1, isNumber);
    if (mask != 0) return mask;
    StoreBytes(*this, m_bnKey1 / CQBigNumber(101), m_abKey1, m_nKey1Len);
    Remember(text, m_szKey1, m_bKey1Known);
    return 0;
}

int CCipher::ReadKey2(std::string_view text, bool& isNumber)
{
    isNumber = true;
    if (Remembered(text, m_szKey2, m_bKey2Known)) return 0;
    m_bKey2Known = false;
    m_bStreamValid = false;
    int mask = ReadKeyText(
        text, [](const CQBigNumber& k) { return k < CQBigNumber(256); }, 0x04, 0x08, m_bnKey2, isNumber);
    if (mask != 0) return mask;
    StoreBytes(*this, m_bnKey2, m_abKey2, m_nKey2Len);
    Remember(text, m_szKey2, m_bKey2Known);
    return 0;
}

void CCipher::DeriveStream()
{
    for (int32_t j = 0; j < m_nKey2Len; ++j)
        m_abStream[j] = m_abKey2[j] ^ m_abKey1[j % m_nKey1Len];
    // The stream repeats over a block; its repetition is kept after it so that a block is XORed at once.
    for (size_t j = static_cast<size_t>(m_nKey2Len); j < kMaxBlockBytes; ++j)
        m_abStream[j] = m_abStream[j - static_cast<size_t>(m_nKey2Len)];
    m_bStreamValid = true;
}

int CCipher::HeboBlock(std::string_view key1, std::string_view key2, std::string_view hexIn,
                       unsigned char* data)
{
    return HeboScramble(key1, key2, DecodeHexBlock(hexIn, data), data, hexIn.size() / 2);
}

int CCipher::HeboScramble(std::string_view key1, std::string_view key2, int blockMask, unsigned char* data,
                          size_t len)
{
    // Every check is made: the order of the keys is reported beside a failed key whenever both are numbers.
    bool key1Number = false;
    bool key2Number = false;
    int mask = ReadKey1(key1, key1Number) | ReadKey2(key2, key2Number);
    if (key1Number && key2Number && !(m_bnKey1 < m_bnKey2)) mask |= 0x10;
    mask |= blockMask << 5;
    if (mask != 0) return mask;

    // A stream is derived afresh whenever a key was read again since the last derivation, so that a call
    // that failed after reading a new key never leaves the old stream in use.
    if (m_bFirstUse != 0 || !m_bStreamValid) DeriveStream();
    m_bFirstUse = 0;

    // The stream is kept repeated over a whole block (see DeriveStream).
    ScrambleBetween(data, len, m_abStream);
    return 0;
}

int CCipher::HeboCipher(std::string_view key1, std::string_view key2, std::string_view hexIn,
                        std::string& hexOut)
{
    unsigned char data[kMaxBlockBytes];
    const int mask = HeboBlock(key1, key2, hexIn, data);
    if (mask == 0) EncodeHexInto(hexOut, std::string_view(reinterpret_cast<const char*>(data), hexIn.size() / 2));
    return mask;
}

int CCipher::HeboCipherBin(std::string_view key1, std::string_view key2, std::string_view hexIn,
                           std::string& binOut)
{
    unsigned char data[kMaxBlockBytes];
    const int mask = HeboBlock(key1, key2, hexIn, data);
    if (mask == 0) binOut.append(reinterpret_cast<const char*>(data), hexIn.size() / 2);
    return mask;
}

int CCipher::HeboCipherBytes(std::string_view key1, std::string_view key2, std::string_view bytesIn,
                             std::string& binOut)
{
    unsigned char data[kMaxBlockBytes];
    const bool fits = bytesIn.size() <= kMaxBlockBytes;
    if (fits && !bytesIn.empty()) std::memcpy(data, bytesIn.data(), bytesIn.size());
    // A block over 100 bytes fails as its hex text would: too long.
    const int mask = HeboScramble(key1, key2, fits ? 0 : 2, data, bytesIn.size());
    if (mask == 0) binOut.append(reinterpret_cast<const char*>(data), bytesIn.size());
    return mask;
}

void CCipher::HeboCipherOld(std::string& out, std::string_view in)
{
    out.assign(in);
    Scramble(reinterpret_cast<unsigned char*>(out.data()), out.size());
}
