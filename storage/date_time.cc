#include "storage/date_time.h"

namespace tav::storage {

namespace {
constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
}

bool is_leap_year(int year) { return year % 4 == 0 && year != 1900 && (year % 100 != 0 || year % 400 == 0); }

int days_in_month(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 && is_leap_year(year) ? 1 : 0);
}

int32_t make_date(int month, int day, int year) {
  if (year >= 0 && year < 100) year += 1900;
  if (month < 1) return 0;
  year += (month - 1) / 12;
  month = (month - 1) % 12 + 1;
  if (day < 0) return 0;
  if (year < 1801 || year > 2099) {
    // day 0 of January 2100 is still 31 December 2099
    if (!(year == 2100 && month == 1 && day == 0)) return 0;
  }
  // floor((y - 1801) * 1461 / 4) with y >= 1801 needs no care for negative values
  int64_t d = (static_cast<int64_t>(year) - 1801) * 1461 / 4 + kDaysBefore[month - 1] + day +
              (year <= 1900 ? 3 : 2);
  if (month > 2 && is_leap_year(year)) d += 1;
  if (day > days_in_month(month, year)) return 0;
  if (d < kFirstValidDate || d > kLastValidDate) return 0;
  return static_cast<int32_t>(d);
}

bool is_valid_date(int32_t date) { return date >= kFirstValidDate && date <= kLastValidDate; }

CalendarDate split_date(int32_t date) {
  if (!is_valid_date(date)) return {};
  // Estimate the year, then correct it by at most one either way.
  int year = 1801 + static_cast<int>((static_cast<int64_t>(date) - 4) * 4 / 1461);
  auto jan1 = [](int y) { return make_date(1, 1, y); };
  while (year > 1801 && jan1(year) > date) --year;
  while (year < 2099 && jan1(year + 1) != 0 && jan1(year + 1) <= date) ++year;
  int day_of_year = date - jan1(year);  // 0-based
  int month = 1;
  while (month < 12 && day_of_year >= days_in_month(month, year)) {
    day_of_year -= days_in_month(month, year);
    ++month;
  }
  return {month, day_of_year + 1, year};
}

int weekday(int32_t date) { return ((date % 7) + 7) % 7; }

int32_t make_time(int hour, int minute, int second, int hundredths) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      hundredths < 0 || hundredths > 99) {
    return 0;
  }
  return hour * 360000 + minute * 6000 + second * 100 + hundredths + 1;
}

bool is_valid_time(int32_t time) { return time >= 1 && time <= kLastValidTime; }

ClockTime split_time(int32_t time) {
  if (!is_valid_time(time)) return {};
  int t = time - 1;
  return {t / 360000, t / 6000 % 60, t / 100 % 60, t % 100};
}

}  // namespace tav::storage
