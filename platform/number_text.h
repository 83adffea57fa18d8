// Number texts that ignore the process locale: "%f" always writes '.', parsing reads only the C form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace murex {

// printf "%f": six decimals, correctly rounded, as in the C locale (36892.500000).
std::string formatFixed6(double value);
// The same text appended to out.
void appendFixed6(std::string& out, double value);
// printf "%.*f" in the same way; decimals is clamped to 0-kMaxFixedDecimals.
inline constexpr int kMaxFixedDecimals = 60;
std::string formatFixed(double value, int decimals);

// A whole decimal number (sign, digits, optional fraction and exponent), blanks around allowed;
// nullopt for anything else, for a value that does not fit, and for infinities and NaN.
std::optional<double> parseDouble(std::string_view text);
std::optional<std::int32_t> parseInt32(std::string_view text);

// The C runtime's atof and atol in the C locale: leading blanks are skipped, the longest number at
// the start is read, and text that does not start with a number gives 0. atol saturates at the
// 32-bit limits instead of overflowing.
double leadingDouble(std::string_view text);
std::int32_t leadingInt32(std::string_view text);

}  // namespace murex
