// DATE and TIME values: day numbers since 28 December 1800 and 1 + hundredths of a second since
// midnight; conversion to and from calendar dates and clock times, validity, weekday, the
// display formats and the parsing of what a user types into a date or time field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tav::storage {

constexpr int32_t kFirstValidDate = 4;       // 1 January 1801
constexpr int32_t kLastValidDate = 109211;   // 31 December 2099
constexpr int32_t kLastValidTime = 8640000;  // 23:59:59.99
constexpr int32_t kOneHour = 360000;

struct CalendarDate {
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int year = 0;   // four digits
};

struct ClockTime {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// Builds a day number. A year below 100 is 1900 + year, a month above 12 rolls into the
// following years, a day 0 is the last day of the previous month. Gives 0 when the result is
// outside the valid range.
int32_t make_date(int month, int day, int year);
CalendarDate split_date(int32_t date);  // all zero for an invalid day number
bool is_valid_date(int32_t date);
bool is_leap_year(int year);
int days_in_month(int month, int year);
int weekday(int32_t date);  // 0 Sunday .. 6 Saturday

int32_t make_time(int hour, int minute, int second = 0, int hundredths = 0);  // 0 when invalid
ClockTime split_time(int32_t time);  // all zero for 0 or an invalid value
bool is_valid_time(int32_t time);

// Display formats; each gives blanks of its width for 0 (no date, no time).
std::string format_mmddyy(int32_t date);         // "03/14/91"      (8)
std::string format_mmddyyyy(int32_t date);       // "03/14/1991"    (10)
std::string format_month_day_year(int32_t date); // "MAR 14, 1991"  (11 or 12, see .cc)
std::string format_hhmm(int32_t time);           // "14:30"         (5)
std::string format_hhmm_ampm(int32_t time);      // " 2:30PM"       (7)

// What a user types: "3/14/91", "03/14/1991", "031491"; "14:30", "2:30pm", "1430". Empty or
// blank text gives 0; text that is not a valid date or time gives nullopt.
std::optional<int32_t> parse_date(std::string_view text);
std::optional<int32_t> parse_time(std::string_view text);

}  // namespace tav::storage
