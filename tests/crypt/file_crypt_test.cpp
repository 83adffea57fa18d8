#include <gtest/gtest.h>

#include "crypt_fixture.h"
#include "platform/profile.h"

using namespace crypt_test;

TEST(FileCrypt, PrefixDigits)
{
    const struct {
        double x;
        const char* digits;
    } cases[] = {
        {0.0, "0"},
        {-0.7, "0"},
        {123.9, "123"},
        {-123456.0, "123456"},
        {1234567.0, "234567"},         // the last six of the digits
        {-1234567890.0, "456789"},     // magnitude 1234567890: first nine then last six
        {4294967296.0 + 42.0, "42"},   // only the low 32 bits count
        {2147483648.0, "474836"},      // -2^31 has no magnitude in 32 bits: "-21474836" of "-2147483648"
        {9223372036854775808.0, "0"},  // 2^63 and beyond count as 0
        {-1e300, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(PrefixDigits(c.x), c.digits);
    }
}

TEST(FileCrypt, RandomPrefix)
{
    CCipher cipher;
    const auto fixed = [] { return 1000; };
    // The same second as the reference: "0", as hex.
    EXPECT_EQ(MakeRandomPrefix(cipher, fixed, 2, 1e7, 5000, 5000), "30");
    // One day before: 1000 * 1000 * -1 * 1e7 = -1e13; its low 32 bits are -1316134912.
    EXPECT_EQ(MakeRandomPrefix(cipher, fixed, 2, 1e7, 5000, 5000 + 86400), "363133343931");
    // Three draws and hours of span overflow 2^63: "30" again.
    EXPECT_EQ(MakeRandomPrefix(
                  cipher, [] { return 32767; }, 3, 1e8, 0, 5 * 3600),
              "30");
    // The draws come from the given generator, in order.
    int calls = 0;
    MakeRandomPrefix(
        cipher, [&calls] { return ++calls; }, 3, 1e8, 0, 1);
    EXPECT_EQ(calls, 3);
}

TEST(FileCrypt, KeysByRoleAndStrength)
{
    KeyTable table;
    for (int i = 0; i < kKeySlots; ++i)
        table[static_cast<std::size_t>(i)] = "slot" + std::to_string(i);
    CFileCrypt job;
    job.CopyKeys(table);
    EXPECT_EQ(job.m_szUserE, "slot0");
    EXPECT_EQ(job.m_szUserD, "slot1");
    EXPECT_EQ(job.m_szN, "slot2");
    EXPECT_EQ(job.m_szP, "slot3");
    EXPECT_EQ(job.m_szQ, "slot4");
    EXPECT_EQ(job.m_szTrailerE, "slot9");
    EXPECT_EQ(job.m_szTrailerD, "slot10");

    EXPECT_FALSE(IsStrongExponent("999999"));
    EXPECT_TRUE(IsStrongExponent("1000000"));
    EXPECT_TRUE(IsStrongExponent("123456789012345678901234567890"));
    EXPECT_FALSE(IsStrongExponent("0000999999"));
    EXPECT_FALSE(IsStrongExponent(""));
    EXPECT_FALSE(IsStrongExponent("12x4567"));
}

TEST(FileCrypt, SessionKeyRefusesWeakAndLongPasswords)
{
    CFileCrypt job([] { return std::int64_t{1000}; }, [] { return 77; });
    job.CopyKeys(Keys());
    job.m_timeRef = 1000;
    job.m_szUserD = "before";
    std::string prefix;
    job.m_strPassword = "";  // "30" alone is a small number
    EXPECT_FALSE(job.MakeSessionKey(prefix));
    EXPECT_EQ(job.m_szUserD, "before");
    job.m_strPassword = std::string(kMaxCryptPasswordBytes + 1, 'p');
    EXPECT_FALSE(job.MakeSessionKey(prefix));
    EXPECT_EQ(job.m_szUserD, "before");

    // 88 bytes after the longest prefix is the most the library takes, and works.
    job.m_strPassword.clear();
    for (std::size_t i = 0; i < kMaxCryptPasswordBytes; ++i)
        job.m_strPassword += static_cast<char>('a' + (i * 7) % 26);
    ASSERT_TRUE(job.DeriveUserKey("313233343536", job.m_strPassword));
    const auto pair =
        DeriveKeyPair(job.m_util.m_cipher, job.m_szP, job.m_szQ, "313233343536" + job.m_strPassword);
    ASSERT_TRUE(pair);
    EXPECT_EQ(job.m_szUserE, pair->e);
    EXPECT_EQ(job.m_szUserD, pair->d);
    job.m_strPassword = "a user file password";
    ASSERT_TRUE(job.MakeSessionKey(prefix));
    EXPECT_EQ(prefix, "30");
    EXPECT_TRUE(IsStrongExponent(job.m_szUserE));
}
