// The settings a cipher job's starter reads: worker priority, second key and marked-block width.
#pragma once

#include <string>
#include <string_view>

namespace murex {
class Profile;
}

// Marked-block line widths outside 1 to this are clamped, so the block can always be read back.
inline constexpr int kMaxBlockWidth = 200;
inline constexpr int kDefaultBlockWidth = 70;

// Settings "cpu": 0 highest, 1 normal (default), 2 lowest; other values count as normal.
int CryptCpuSetting(const murex::Profile& profile);
// The user's second-key text: Settings <user>second_key, the text for none unless it is 0 to 11.
std::string SecondKeySetting(const murex::Profile& profile, std::string_view user);
// The user's marked-block width: Settings <user>orikaesi (default 70), clamped to 1-200.
int BlockWidthSetting(const murex::Profile& profile, std::string_view user);
int ClampBlockWidth(int width);
