/*
 * Converts between calendar fields, Unix seconds and the OLE day number, to the whole second.
 * Parts are checked, counted as days and seconds from the epoch and then turned into a double;
 * toParts runs the same steps backwards. Between the two stands a continuous count of seconds,
 * because the OLE double does not rise evenly with time below zero. Unix time passes through the
 * same checked path once it is broken down into local fields.
 */
#include "platform/ole_date.h"

#include "platform/number_text.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace murex {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days from 1 January 1970 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // The year is counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: the month term gives 0 for March, 31 for April and 306 for January.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

constexpr void civilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days, so that the last day of a leap year does not count
    // as a new year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

constexpr std::int64_t kEpochDays = daysFromCivil(1899, 12, 30);  // day 0 of the OLE date

bool isLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month indexes the table and must be 1 to 12; fromParts tests it before calling.
int daysInMonth(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

bool inRange(double v)
{
    return std::isfinite(v) && v >= OleDate::kMin && v <= OleDate::kMax;
}

// Whole seconds since 30 December 1899 00:00 on a continuous scale, rounded to the nearest second.
std::int64_t toContinuousSeconds(double v)
{
    // For -1.25 the day is -1 and the fraction 0.25, giving -86400 + 21600 = -64800. A fraction
    // that rounds up to 86400 seconds carries into the next day.
    const double day = std::trunc(v);
    const double fraction = std::fabs(v - day);
    return static_cast<std::int64_t>(day) * kSecondsPerDay +
           static_cast<std::int64_t>(std::llround(fraction * kSecondsPerDay));
}

double fromContinuousSeconds(std::int64_t s)
{
    // Floor division keeps the time of day positive; the OLE form then subtracts it below the epoch.
    std::int64_t day = s / kSecondsPerDay;
    std::int64_t rest = s % kSecondsPerDay;
    // -64800 becomes day -1 with 21600 seconds left, and the return turns that into -1 - 0.25 =
    // -1.25.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --day;
    }
    const double fraction = static_cast<double>(rest) / kSecondsPerDay;
    return day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
}

}  // namespace

OleDate::OleDate(double value, Status status) : value_(value), status_(status)
{
    if (status_ != Valid && status_ != Invalid && status_ != Null) status_ = Invalid;
    // A finite value out of range stays readable through value(); NaN and infinities become 0.0,
    // since NaN would not even equal itself in operator==.
    if (!inRange(value_)) {
        value_ = std::isfinite(value) ? value : 0.0;
        status_ = Invalid;
    }
}

OleDate OleDate::now()
{
    return fromUnixTime(static_cast<std::int64_t>(std::time(nullptr)));
}

OleDate OleDate::fromUnixTime(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return OleDate(0.0, Invalid);
    return fromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                     local.tm_sec);
}

OleDate OleDate::fromParts(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return OleDate(0.0, Invalid);
    // 2001-01-01 12:00:00 is day 36892 and 43200 seconds, so the value becomes 36892.5.
    const std::int64_t days =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochDays;
    return OleDate(fromContinuousSeconds(days * kSecondsPerDay + hour * 3600 + minute * 60 + second));
}

std::optional<OleDate::Parts> OleDate::toParts() const
{
    if (!isValid()) return std::nullopt;
    const std::int64_t s = toContinuousSeconds(value_);
    std::int64_t day = s / kSecondsPerDay;
    std::int64_t rest = s % kSecondsPerDay;
    if (rest < 0) {
        rest += kSecondsPerDay;
        --day;
    }
    Parts p;
    civilFromDays(day + kEpochDays, p.year, p.month, p.day);
    if (p.year > 9999) return std::nullopt;  // the last fraction of 9999-12-31 rounds past the range
    p.hour = static_cast<int>(rest / 3600);
    p.minute = static_cast<int>(rest / 60 % 60);
    p.second = static_cast<int>(rest % 60);
    const std::int64_t unixDay = day + kEpochDays;  // 1970-01-01 was a Thursday
    // The added 7 keeps days before 1970 from going negative: day 0 gives 4 + 1 = 5, Thursday, and
    // day -1 gives 4, Wednesday.
    p.dayOfWeek = static_cast<int>(((unixDay % 7 + 7 + 4) % 7) + 1);
    p.dayOfYear = static_cast<int>(unixDay - daysFromCivil(p.year, 1, 1) + 1);
    return p;
}

// Writes the number whatever the status is, unlike formatTimeText.
std::string OleDate::toFixedText() const
{
    return formatFixed6(value_);
}

std::string formatTimeText(const OleDate& date)
{
    const auto p = date.toParts();
    if (!p) return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", p->year, p->month, p->day, p->hour,
                  p->minute, p->second);
    return buf;
}

}  // namespace murex
