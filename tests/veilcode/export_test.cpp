// The program's calls, through what libveilcode.so exports.
#include <gtest/gtest.h>

#include <veilcode/veilcode.h>

// Sends small values through key derivation, both ciphers, hex conversion and big-number text,
// where enciphering and then deciphering must give back the input.
TEST(VeilcodeExports, ProgramCallsResolve)
{
    CCipher cipher;
    std::string version;
    cipher.GetVersion(version);
    EXPECT_EQ(version, "Veilcode Version1.3");

    std::string e;
    std::string d;
    ASSERT_EQ(cipher.Char2E("61", "53", "pass", e), 0);
    ASSERT_EQ(cipher.E2D_("61", "53", e, d), 0);
    std::string hex;
    cipher.Bin2CharHex(hex, std::string("\x01\x02", 2));
    std::string there;
    std::string back;
    // The modulus 3233 is 61 * 53, the two numbers e and d were derived from, so the second call
    // with d undoes the first.
    ASSERT_EQ(cipher.Cipher_(e, "3233", hex, there), 0);
    ASSERT_EQ(cipher.Cipher_(d, "3233", there, back), 0);
    EXPECT_EQ(back, hex);

    std::string scrambled;
    std::string restored;
    ASSERT_EQ(cipher.HeboCipher("12345", "9876543210", "00112233", scrambled), 0);
    // The same call with the same keys undoes itself.
    ASSERT_EQ(cipher.HeboCipher("12345", "9876543210", scrambled, restored), 0);
    EXPECT_EQ(restored, "00112233");
    std::string bytes;
    EXPECT_EQ(cipher.CharHex2Bin(bytes, restored), 4);

    CQBigNumber x;
    EXPECT_EQ(x.FromDisplay("123", 10), 0);
    EXPECT_EQ(x.ToDisplay(16), "7B");
}
