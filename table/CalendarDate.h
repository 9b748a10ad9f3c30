#pragma once

#include <cstdint>

namespace tabulon {

// The Gregorian calendar as tables store dates in it.
inline bool IsLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Whether month (1 to 12) of year has a day day.
inline bool IsCalendarDate(std::int64_t year, int month, int day) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) {
        return false;
    }
    return day <= (month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1]);
}

// A date as one number, yyyymmdd, that orders as the dates do.
inline std::int64_t DateNumber(std::int64_t year, int month, int day) {
    return year * 10000 + month * 100 + day;
}

// The days from 1970-01-01 to a date (before it, below 0), so that the days
// between two dates are told by a subtraction.
inline std::int64_t DaysSince1970(std::int64_t year, int month, int day) {
    // Years counted from March, so that a leap day ends its year.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The date days after 1970-01-01 (before it, below 0): DaysSince1970 undone
// (H. Hinnant's algorithm).
inline void DateOfDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t fromMarch = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * fromMarch + 2) / 5 + 1);
    month = static_cast<int>(fromMarch < 10 ? fromMarch + 3 : fromMarch - 9);
    year = yearOfEra + era * 400 + (month <= 2);
}

}  // namespace tabulon
