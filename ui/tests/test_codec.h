// A date and time codec for the ui tests: the display formats and typed forms the services
// need, with day numbers counted as the system counts them (1 January 1801 is day 4).
#pragma once

#include <cstdio>
#include <string>

#include "ui/date_time_codec.h"

namespace tav::ui::testing {

// Days since 1 March of year 0 in the proleptic Gregorian calendar.
inline int64_t civil_days(int y, int m, int d) {
  // Moves January and February to the end of the previous year, so each counted year starts on 1
  // March and a leap day is always its last day: 15 Feb 1801 is counted as month 2 of year 1800.
  y -= m <= 2;
  // Rounds the 400-year era down for negative years too, since integer division in C++ truncates
  // toward zero.
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  // Day of the year counted from 1 March: March gives (153*0+2)/5 = 0 and January gives
  // (153*10+2)/5 = 306, plus d - 1.
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

inline int32_t day_number(int m, int d, int y) {
  // Shifts the count so 1 January 1801 is day 4; 2 January 1801 is day 5 and 1 February 1801 is
  // day 35.
  return static_cast<int32_t>(civil_days(y, m, d) - civil_days(1801, 1, 1) + 4);
}

class TestCodec final : public DateTimeCodec {
 public:
  std::string format_date(int32_t date, DateStyle style) const override {
    // Zero or less means no date and gives blanks as wide as the style.
    if (date <= 0) return std::string(static_cast<size_t>(width_of(style)), ' ');
    int y = 1801, m = 1;
    while (day_number(1, 1, y + 1) <= date) ++y;
    while (m < 12 && day_number(m + 1, 1, y) <= date) ++m;
    // For example, date 40 stops at y = 1801 and m = 2 (1 February is day 35), so d = 40 - 35 + 1
    // = 6.
    int d = date - day_number(m, 1, y) + 1;
    static const char* kMon[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    char buf[32];
    switch (style) {
      case DateStyle::kMmDdYy: std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", m, d, y % 100); break;
      case DateStyle::kMmDdYyyy: std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", m, d, y); break;
      case DateStyle::kMonDdYyyy: std::snprintf(buf, sizeof buf, "%s %2d,%04d", kMon[m - 1], d, y); break;
    }
    return buf;
  }
  std::string format_time(int32_t time, TimeStyle style) const override {
    if (time <= 0) return std::string(static_cast<size_t>(width_of(style)), ' ');
    // Times count hundredths of a second plus one: 13:05 is 13*360000 + 5*6000 + 1 = 4710001, and
    // t = 4710000 gives h = 13 and mi = 5.
    int t = time - 1, h = t / 360000, mi = t / 6000 % 60;
    char buf[32];
    if (style == TimeStyle::kHhMm) std::snprintf(buf, sizeof buf, "%02d:%02d", h, mi);
    else std::snprintf(buf, sizeof buf, "%02d:%02d%s", h % 12 == 0 ? 12 : h % 12, mi, h < 12 ? "AM" : "PM");
    return buf;
  }
  // "mm/dd/yy" or "mm/dd/yyyy".
  std::optional<int32_t> parse_date(std::string_view s) const override {
    // A blank or empty field parses as 0, the value format_date shows as blanks.
    if (s.find_first_not_of(' ') == std::string_view::npos) return 0;
    int m, d, y;
    char tail;
    std::string t(s);
    // The extra %c makes sscanf return 4 when anything follows the year, so trailing text is
    // refused.
    if (std::sscanf(t.c_str(), "%d/%d/%d%c", &m, &d, &y, &tail) != 3) return std::nullopt;
    // A year of 0 to 99 is taken as 1900 to 1999: "03/15/85" is 1985.
    if (y < 100) y += 1900;
    // February allows 29 here; the next check refuses 29 February outside leap years.
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return std::nullopt;
    if (m == 2 && d == 29 && !(y % 4 == 0 && (y % 100 != 0 || y % 400 == 0))) return std::nullopt;
    return day_number(m, d, y);
  }
  // "hh:mm".
  std::optional<int32_t> parse_time(std::string_view s) const override {
    if (s.find_first_not_of(' ') == std::string_view::npos) return 0;
    int h, mi;
    char tail;
    std::string t(s);
    if (std::sscanf(t.c_str(), "%d:%d%c", &h, &mi, &tail) != 2) return std::nullopt;
    if (h < 0 || h > 23 || mi < 0 || mi > 59) return std::nullopt;
    // The +1 keeps 00:00 at 1, apart from 0, which means no time.
    return h * 360000 + mi * 6000 + 1;
  }
};

}  // namespace tav::ui::testing
