/*
 * Checks how the cipher settings are read from a profile: the value when nothing is stored, values
 * in range, and values outside it. The processor setting is common, while the second key and block
 * width are stored under names that begin with the user's name.
 */
#include "core/crypt_settings.h"

#include <gtest/gtest.h>

#include "core/second_key.h"
#include "platform/profile.h"
#include "test_env.h"

TEST(CryptSettings, ReadWithTheirDefaultsAndBounds)
{
    murex::Profile profile(murex::test::testHome() + "/Murex21.ini");
    EXPECT_EQ(CryptCpuSetting(profile), 1);
    EXPECT_EQ(SecondKeySetting(profile, "taro"), "12");
    EXPECT_EQ(BlockWidthSetting(profile, "taro"), 70);
    // Stored values, then what is read. Width is clamped, 500 to 200 and -5 to 1, whereas a bad
    // cpu or second key falls back to its default, 7 to 1 and 99 to "12".
    const struct {
        int cpu, secondKey, width;
        int cpuRead;
        const char* secondKeyRead;
        int widthRead;
    } cases[] = {
        {0, 0, 1, 0, "0", 1},    {2, 11, 200, 2, "11", 200}, {7, 12, 500, 1, "12", 200},
        {-1, 99, 0, 1, "12", 1}, {1, -3, -5, 1, "12", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cpu);
        profile.writeInt("Settings", "cpu", c.cpu);
        profile.writeInt("Settings", "tarosecond_key", c.secondKey);
        profile.writeInt("Settings", "taroorikaesi", c.width);
        EXPECT_EQ(CryptCpuSetting(profile), c.cpuRead);
        EXPECT_EQ(SecondKeySetting(profile, "taro"), c.secondKeyRead);
        EXPECT_EQ(BlockWidthSetting(profile, "taro"), c.widthRead);
    }
}

TEST(CryptSettings, SecondKeyTexts)
{
    EXPECT_EQ(NoSecondKeyText(), "12");
    EXPECT_EQ(SecondKeyText(kNoSecondKey), "12");
    EXPECT_EQ(SecondKeyText(5), "5");
    for (const char* text : {"0", "9", "11", "12"})
        EXPECT_TRUE(IsSecondKeyText(text)) << text;
    // "05" is refused although its number is in range.
    for (const char* text : {"", "13", "05", "-1", "1 ", "x"})
        EXPECT_FALSE(IsSecondKeyText(text)) << text;
}
