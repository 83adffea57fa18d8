// The second key of a cipher job: one of twelve signs, 0 to 11, or none. The settings and the wizard
// keep it as a number; a job record and a cipher file's trailer carry its decimal text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::int32_t kNoSecondKey = 12;

// "0" to "11" for a sign; the text of kNoSecondKey for any other number.
std::string SecondKeyText(std::int32_t value);
// The text of kNoSecondKey: "12".
std::string NoSecondKeyText();
// Whether text is "0" to "11" or the text of kNoSecondKey.
bool IsSecondKeyText(std::string_view text);
