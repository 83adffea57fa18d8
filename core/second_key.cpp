/*
 * Maps second key numbers to their one decimal spelling and accepts only those exact spellings, so
 * "07" or "+7" fails.
 */
#include "core/second_key.h"

std::string SecondKeyText(std::int32_t value)
{
    return std::to_string(value >= 0 && value < kNoSecondKey ? value : kNoSecondKey);
}

std::string NoSecondKeyText()
{
    return SecondKeyText(kNoSecondKey);
}

bool IsSecondKeyText(std::string_view text)
{
    for (std::int32_t value = 0; value <= kNoSecondKey; ++value)
        if (text == SecondKeyText(value)) return true;
    return false;
}
