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

    // Public exponent from a text (its bytes up to the first NUL, read big-endian; at most 100): the next
    // number from it that is coprime with (p-1)(q-1), as decimal text.
    int Char2E(std::string_view p, std::string_view q, std::string_view text, std::string& eOut);
    // Private exponent: the inverse of e modulo (p-1)(q-1).
    int E2D_(std::string_view p, std::string_view q, std::string_view e, std::string& dOut);
    // Enciphers a hex block digit by digit in base n (each digit raised to the exponent mod n); the result
    // drops leading zero bytes and is empty for a zero message.
    int Cipher_(std::string_view exponent, std::string_view n, std::string_view hexIn, std::string& hexOut);
    int CipherBN(CQBigNumber exponent, CQBigNumber n, std::string_view hexIn, std::string& hexOut);
    int CipherBNold(CQBigNumber exponent, CQBigNumber n, std::string_view hexIn, std::string& hexOut);
    // The same transformation on bytes (at most 102 significant ones).
    int RSA(std::string_view exponent, std::string_view n, std::string_view in, std::string& out);
    // Keyed, length-preserving scramble of up to 100 bytes that is its own inverse. The object remembers
    // the last keys that passed their checks and the key stream derived from them.
    int HeboCipher(std::string_view key1, std::string_view key2, std::string_view hexIn, std::string& hexOut);
    // As HeboCipher, with the result appended to binOut as bytes (nothing appended on failure): a long
    // text goes through block after block with its hex read once and no hex written.
    int HeboCipherBin(std::string_view key1, std::string_view key2, std::string_view hexIn, std::string& binOut);
    // As HeboCipherBin with the block given as its bytes (at most 100; a longer one fails as too long a
    // hex text does), so data held as bytes needs no hex text at all.
    int HeboCipherBytes(std::string_view key1, std::string_view key2, std::string_view bytesIn,
                        std::string& binOut);
    // The unkeyed part of the scramble alone, on bytes.
    void HeboCipherOld(std::string& out, std::string_view in);

    // Text forms of Cipher_ and E2D_: the empty text on any failure; the Check forms return the mask.
    std::string Cipher(std::string_view exponent, std::string_view n, std::string_view hex);
    int CipherCheck(std::string_view exponent, std::string_view n, std::string_view hex);
    std::string E2D(std::string_view p, std::string_view q, std::string_view e);
    int E2DCheck(std::string_view p, std::string_view q, std::string_view e);

    // Big-endian bytes without leading zero bytes and back; more than 102 bytes give a failed number.
    CQBigNumber Bin2BigNumber(std::string_view bytes);
    int BigNumber2Bin(std::string& out, CQBigNumber number);

    // Upper-case hex: CharHex2Bin returns the byte count or minus a mask (1 odd length, 2 over 200
    // characters, 4 another character than 0-9, A-F). HexCharToChar and PercentCharToChar decode `count`
    // bytes and return 1 after reporting the first bad character to the message handler.
    void Bin2CharHex(std::string& out, std::string_view in);
    int CharHex2Bin(std::string& out, std::string_view hex);
    void CharToHexChar(std::string& out, std::string_view in);
    int HexCharToChar(std::string& out, std::string_view hex, int count);
    void CharToPercentChar(std::string& out, std::string_view in);
    int PercentCharToChar(std::string& out, std::string_view in, int count);
    std::string CString2CStringHex(std::string_view text);  // texts of at most 127 bytes, else empty
    std::string CStringHex2CString(std::string_view hex);
    std::string Bin2CStringHex(std::string_view bytes);
    int CStringHex2Bin(std::string& out, std::string_view hex);

    void GetVersion(std::string& out);

private:
    // The key's mask bits; isNumber tells whether its number was read (remembered or parsed).
    int ReadKey1(std::string_view text, bool& isNumber);
    int ReadKey2(std::string_view text, bool& isNumber);
    void DeriveStream();
    // HeboCipher's checks and scramble: on success data holds the hexIn.size() / 2 bytes of the result.
    int HeboBlock(std::string_view key1, std::string_view key2, std::string_view hexIn, unsigned char* data);
    // The key checks and the scramble of the len bytes in data, whose own checks gave blockMask (the
    // hex text's mask bits: 1 odd length, 2 too long, 4 a bad character).
    int HeboScramble(std::string_view key1, std::string_view key2, int blockMask, unsigned char* data,
                     size_t len);

    int32_t m_bFirstUse;
    bool m_bKey2Known;    // m_szKey2 holds a key that passed its checks
    bool m_bKey1Known;    // m_szKey1 likewise
    bool m_bStreamValid;  // m_abStream was derived from the remembered keys
    char m_szKey2[481];
    char m_szKey1[481];
    int32_t m_nKey2Len;
    int32_t m_nKey1Len;
    CQBigNumber m_bnKey2;
    CQBigNumber m_bnKey1;
    unsigned char m_abKey2[203];
    unsigned char m_abKey1[203];
    unsigned char m_abStream[203];  // m_nKey2Len bytes of key stream, then its repetition up to 100
};
