/*
 * Reads the cipher settings from the profile and brings each one into its permitted range, so
 * callers need no range checks of their own.
 */
#include "core/crypt_settings.h"

#include "core/second_key.h"
#include "platform/profile.h"

namespace {

constexpr char kSettings[] = "Settings";

}  // namespace

int CryptCpuSetting(const murex::Profile& profile)
{
    const int cpu = profile.readInt(kSettings, "cpu", 1);
    return cpu >= 0 && cpu <= 2 ? cpu : 1;
}

std::string SecondKeySetting(const murex::Profile& profile, std::string_view user)
{
    // The user name goes directly in front of the key: user "abc" reads "abcsecond_key".
    return SecondKeyText(profile.readInt(kSettings, std::string(user) + "second_key", kNoSecondKey));
}

int BlockWidthSetting(const murex::Profile& profile, std::string_view user)
{
    return ClampBlockWidth(profile.readInt(kSettings, std::string(user) + "orikaesi", kDefaultBlockWidth));
}

int ClampBlockWidth(int width)
{
    return width < 1 ? 1 : width > kMaxBlockWidth ? kMaxBlockWidth : width;
}
