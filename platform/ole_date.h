// The OLE date: days since 30 December 1899 as a double, the fraction being the time of day, with
// a status. Dates before the epoch keep the time of day as a positive fraction subtracted from the
// (negative) day number, so -1.25 is 29 December 1899 06:00. All conversions use local wall-clock
// time and whole seconds; no text form here depends on the process locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace murex {

class OleDate {
public:
    enum Status : std::int32_t { Valid = 0, Invalid = 1, Null = 2 };

    // The broken-down form, as the local calendar and clock show it.
    struct Parts {
        int year = 1899, month = 12, day = 30;  // month 1-12, day 1-31
        int hour = 0, minute = 0, second = 0;
        int dayOfWeek = 7;    // 1 Sunday .. 7 Saturday
        int dayOfYear = 364;  // 1-366
    };

    // Smallest and largest day numbers: 1 January 100 and the last second of 31 December 9999.
    static constexpr double kMin = -657434.0;
    static constexpr double kMax = 2958465.99999;

    OleDate() = default;  // 0.0, valid
    // A value outside the OLE range, NaN or infinite gives an invalid date.
    explicit OleDate(double value, Status status = Valid);

    // The present local time, to the whole second.
    static OleDate now();
    // A local calendar date and time; invalid when a field is out of range.
    static OleDate fromParts(int year, int month, int day, int hour, int minute, int second);
    // From the clock's seconds since 1970 (UTC), in local time.
    static OleDate fromUnixTime(std::int64_t seconds);

    double value() const { return value_; }
    Status status() const { return status_; }
    bool isValid() const { return status_ == Valid; }

    // The calendar fields, rounding to the nearest second; nullopt unless valid.
    std::optional<Parts> toParts() const;

    // "%f" of the value (six decimals, '.' always): 36892.500000.
    std::string toFixedText() const;

    bool operator==(const OleDate&) const = default;

private:
    double value_ = 0.0;
    Status status_ = Valid;
};

// The one time text of list rows and message keys: "2001/01/01 12:00:00", to the nearest second.
// An invalid or null date gives an empty text.
std::string formatTimeText(const OleDate& date);

}  // namespace murex
