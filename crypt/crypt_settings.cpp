/*
 * Reads integers from the Settings section of a profile and brings out-of-range values back to a
 * usable one, so callers need no range checks of their own. The second key and the block width are
 * stored per user, under the user name joined directly to the key name.
 */
#include "crypt/crypt_settings.h"

#include "crypt/file_crypt.h"
#include "crypt/marked_block.h"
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
    // The default 12 lies just outside 0 to 11, so a missing entry takes the same path as an
    // invalid one.
    const int value = profile.readInt(kSettings, std::string(user) + "second_key", 12);
    return value >= 0 && value <= 11 ? std::to_string(value) : std::string(kNoSecondKey);
}

int BlockWidthSetting(const murex::Profile& profile, std::string_view user)
{
    return ClampBlockWidth(profile.readInt(kSettings, std::string(user) + "orikaesi", kDefaultBlockWidth));
}
