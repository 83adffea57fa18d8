#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <veilcode/big_number.h>
#include <veilcode/export.h>

// The cipher object: key derivation from texts, the block cipher over base-n digits, the keyed
// self-inverse scramble and the hex and percent codings. Numbers travel as decimal text (at most 480
// characters, value below 2^800), data blocks as upper-case hex (at most 200 characters, 100 bytes).
// Checking operations return a mask of failed checks (0 = success); on failure no output is written.
// An object belongs to one thread at a time.
class VEILCODE_API CCipher {
public:
    // Mask bit beyond the classic ones: a text, an input or a result leaves the number range (more
    // than 100 significant bytes in, more than 100 bytes out, or an intermediate number failed).
    static constexpr int kOutOfRange = 0x100;

    CCipher();
    CCipher(const CCipher&) = default;
    CCipher& operator=(const CCipher&) = default;
    virtual ~CCipher();

    int Char2E(std::string_view p, std::string_view q, std::string_view text, std::string& eOut);
    int E2D_(std::string_view p, std::string_view q, std::string_view e, std::string& dOut);
    int Cipher_(std::string_view exponent, std::string_view n, std::string_view hexIn, std::string& hexOut);
    int CipherBN(CQBigNumber exponent, CQBigNumber n, std::string_view hexIn, std::string& hexOut);
    int CipherBNold(CQBigNumber exponent, CQBigNumber n, std::string_view hexIn, std::string& hexOut);
    int RSA(std::string_view exponent, std::string_view n, std::string_view in, std::string& out);
    int HeboCipher(std::string_view key1, std::string_view key2, std::string_view hexIn, std::string& hexOut);
    void HeboCipherOld(std::string& out, std::string_view in);

    std::string Cipher(std::string_view exponent, std::string_view n, std::string_view hex);
    int CipherCheck(std::string_view exponent, std::string_view n, std::string_view hex);
    std::string E2D(std::string_view p, std::string_view q, std::string_view e);
    int E2DCheck(std::string_view p, std::string_view q, std::string_view e);

    CQBigNumber Bin2BigNumber(std::string_view bytes);
    int BigNumber2Bin(std::string& out, CQBigNumber number);

    void Bin2CharHex(std::string& out, std::string_view in);
    int CharHex2Bin(std::string& out, std::string_view hex);
    void CharToHexChar(std::string& out, std::string_view in);
    int HexCharToChar(std::string& out, std::string_view hex, int count);
    void CharToPercentChar(std::string& out, std::string_view in);
    int PercentCharToChar(std::string& out, std::string_view in, int count);
    std::string CString2CStringHex(std::string_view text);
    std::string CStringHex2CString(std::string_view hex);
    std::string Bin2CStringHex(std::string_view bytes);
    int CStringHex2Bin(std::string& out, std::string_view hex);

    void GetVersion(std::string& out);

private:
    int ReadKey1(std::string_view text);
    int ReadKey2(std::string_view text);
    void DeriveStream();

    int32_t m_bFirstUse;
    bool m_bKey2Known;         // m_szKey2 holds a key that passed its checks
    bool m_bKey1Known;         // m_szKey1 likewise
    bool m_bStreamValid;       // m_abStream was derived from the remembered keys
    char m_szKey2[481];
    char m_szKey1[481];
    int32_t m_nKey2Len;
    int32_t m_nKey1Len;
    CQBigNumber m_bnKey2;
    CQBigNumber m_bnKey1;
    unsigned char m_abKey2[203];
    unsigned char m_abKey1[203];
    unsigned char m_abStream[203];
};
