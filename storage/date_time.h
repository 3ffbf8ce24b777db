// DATE and TIME values: day numbers since 28 December 1800 and 1 + hundredths of a second since
// midnight; conversion to and from calendar dates and clock times, validity, weekday, the
// display formats of dates, times, numbers and telephone numbers, and the parsing of what a
// user types into such fields.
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
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

struct ClockTime {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  friend bool operator==(const ClockTime&, const ClockTime&) = default;
};

// ---- Dates ------------------------------------------------------------------------------------

// Builds a day number. A year from 0 to 99 is 1900 + year; a month above 12 rolls into the
// following years (month 13 of 1999 is January 2000); a day 0 is the last day of the previous
// month, across a year boundary too (day 0 of January 2000 is 31 December 1999). Gives 0 for a
// month below 1, a negative day, a day past the end of its month, or a result outside
// 1 January 1801 .. 31 December 2099.
int32_t make_date(int month, int day, int year);
CalendarDate split_date(int32_t date);  // all zero for a day number outside the valid range
bool is_valid_date(int32_t date);
// Gregorian; within 1801..2099 that is "divisible by 4 and not 1900".
bool is_leap_year(int year);
int days_in_month(int month, int year);  // 0 for a month outside 1..12
int weekday(int32_t date);               // 0 Sunday .. 6 Saturday

// ---- Times ------------------------------------------------------------------------------------

int32_t make_time(int hour, int minute, int second = 0, int hundredths = 0);  // 0 when invalid
// All zero for 0 (no time) and for any value that is not a valid time, which reads as 0:00:00.
ClockTime split_time(int32_t time);
bool is_valid_time(int32_t time);  // 1 (midnight) .. kLastValidTime

// ---- Display formats --------------------------------------------------------------------------
// Each gives blanks of its width for 0. Two-letter pictures are zero-padded ("03/04/91", "09:05").
// A date outside the valid range shows as blanks too; a nonzero time that is not valid reads
// as midnight, so it shows as "00:00" / "12:00AM".

std::string format_mmddyy(int32_t date);    // "03/14/91"     width 8
std::string format_mmddyyyy(int32_t date);  // "03/14/1991"   width 10
// Month abbreviation, a blank, the day right-aligned in two positions, a comma and the four-digit
// year, with no blank after the comma: "MAR 14,1991", "JAN  1,2000". Width 11.
std::string format_month_day_year(int32_t date);
std::string format_hhmm(int32_t time);  // "14:30", "00:05"    width 5, 24-hour
// For programs and files rather than people: "1991-03-14" (ISO 8601), "" for no date.
std::string format_iso_date(int32_t date);
// 12-hour clock with a two-digit hour and the suffix: "02:30PM"; 00:xx is "12:xxAM" and 12:xx is
// "12:xxPM". Width 7.
std::string format_hhmm_ampm(int32_t time);

constexpr int kMmddyyWidth = 8;
constexpr int kMmddyyyyWidth = 10;
constexpr int kMonthDayYearWidth = 11;
constexpr int kHhmmWidth = 5;
constexpr int kHhmmAmpmWidth = 7;
constexpr int kAreaCodeWidth = 5;
constexpr int kPhoneWidth = 8;

// A number right-aligned in `width` positions; blanks for 0 when `blank_when_zero`. A number
// that does not fit is shown as `width` '#' characters rather than cut.
std::string format_number(int64_t value, int width, bool blank_when_zero = false);

// Telephone numbers, blank when zero: area code "(212)" (width 5), number "555-0123" (width 8);
// digits are zero-padded. A value that does not fit (negative, or more than 3 / 7 digits) shows
// as '#' characters of the width.
std::string format_area_code(int32_t area_code);
std::string format_phone(int32_t number);

// ---- Parsing of typed input -------------------------------------------------------------------
// Blank or empty text gives 0 (no value); text that is not a valid value gives nullopt. Leading
// and trailing blanks are ignored.

// Dates: month, day and year separated by '/' or '-' ("3/14/91", "03-14-1991"), or run
// together as mmddyy / mmddyyyy ("031491", "03141991"). `default_year` is the current year:
// a one- or two-digit year means the year ending in those digits nearest to it (within 50
// years: "12/25/26" typed in 2026 is 2026, "1/5/91" is 1991); with default_year 0 it is
// 1900 + year, as for make_date. Month and day must name a real day (no rolling here: "13/01/91" and
// "2/30/91" are refused). Month and day alone ("3/14", "0314") take `default_year`; with
// default_year 0 the year is required.
std::optional<int32_t> parse_date(std::string_view text, int default_year = 0);

// Times: "14:30", "9:05", "1430", "930", "9" (hours only), each optionally followed by an AM/PM
// suffix ("am", "pm", "a", "p", any case, blanks allowed before it: "2:30 PM", "12am"). Without
// a suffix the hour is 0..23; with one it is 1..12 (12am is midnight, 12pm is noon). Minutes are
// always two digits.
std::optional<int32_t> parse_time(std::string_view text);

// Telephone: an area code of 1 to 3 digits, optionally in parentheses ("212", "(212)"); a
// number of 1 to 7 digits, or three digits, '-' and four digits ("5550123", "555-0123").
std::optional<int32_t> parse_area_code(std::string_view text);
std::optional<int32_t> parse_phone(std::string_view text);

}  // namespace tav::storage
