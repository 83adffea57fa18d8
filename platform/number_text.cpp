#include "platform/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace murex {

namespace {

// The six-decimal text of a finite value below 2^32 in magnitude, exactly as to_chars writes it
// (correctly rounded, ties to even), with integer arithmetic: value * 10^6 = m * 10^6 * 2^e
// fits 128 bits. False for values outside that range.
bool formatFixed6Small(double value, char* out, std::size_t& length)
{
    if (!std::isfinite(value) || std::fabs(value) >= 4294967296.0) return false;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);  // value = fraction * 2^exponent
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent;  // |value| = mantissa / 2^shift, shift >= 21
    __extension__ using U128 = unsigned __int128;
    std::uint64_t scaled = 0;  // |value| * 10^6, rounded
    if (mantissa != 0) {
        if (shift > 127) {
            scaled = 0;  // far below half a millionth
        } else {
            const U128 n = static_cast<U128>(mantissa) * 1000000u;
            const U128 q = n >> shift;
            const U128 r = n - (q << shift);
            const U128 half = static_cast<U128>(1) << (shift - 1);
            scaled = static_cast<std::uint64_t>(q);
            if (r > half || (r == half && (scaled & 1))) ++scaled;
        }
    }
    char* p = out;
    if (std::signbit(value)) *p++ = '-';
    p = std::to_chars(p, p + 12, scaled / 1000000).ptr;
    *p++ = '.';
    std::uint64_t micro = scaled % 1000000;
    for (int i = 5; i >= 0; --i) {
        p[i] = static_cast<char>('0' + micro % 10);
        micro /= 10;
    }
    length = static_cast<std::size_t>(p + 6 - out);
    return true;
}

}  // namespace

void appendFixed6(std::string& out, double value)
{
    char buf[400];  // the largest double has 309 integer digits
    std::size_t length = 0;
    if (formatFixed6Small(value, buf, length)) {
        out.append(buf, length);
        return;
    }
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    out.append(buf, r.ptr);
}

std::string formatFixed6(double value)
{
    std::string text;
    appendFixed6(text, value);
    return text;
}

std::string formatFixed(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, kMaxFixedDecimals);
    if (decimals == 6) return formatFixed6(value);
    char buf[400];  // the largest double has 309 integer digits
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

namespace {
std::string_view trimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// from_chars takes no '+'; drop one, but never in front of another sign.
std::string_view withoutPlus(std::string_view text)
{
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}
}  // namespace

std::optional<double> parseDouble(std::string_view text)
{
    text = withoutPlus(trimBlanks(text));
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> parseInt32(std::string_view text)
{
    text = withoutPlus(trimBlanks(text));
    if (text.empty()) return std::nullopt;
    std::int32_t value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

namespace {
std::string_view skipLeadingSpace(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    return text;
}
}  // namespace

double leadingDouble(std::string_view text)
{
    text = skipLeadingSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Only decimal forms: from_chars would also take "inf" and "nan", which atof's callers never meant.
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) return 0.0;
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (r.ec != std::errc()) return 0.0;  // no digits, or out of range
    return negative ? -value : value;
}

std::int32_t leadingInt32(std::string_view text)
{
    text = skipLeadingSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > (std::int64_t(1) << 32)) break;  // saturated either way
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

}  // namespace murex
