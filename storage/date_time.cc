#include "storage/date_time.h"

#include <cstdio>

namespace tav::storage {

namespace {

constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kDaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr const char* kMonthAbbrev[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr int kFirstYear = 1801;
constexpr int kLastYear = 2099;

// The day-number formula itself, for a year of at least 1801 and a month of 1..12. Day may be 0
// (the day before the 1st): the formula runs on without a gap across months and years, so that
// lands on the last day of the previous month. The offset 3 up to 1900 and 2 after it accounts
// for 1900 having no 29 February although the 1461-day cycle would give it one.
int64_t day_number(int64_t year, int month, int day) {
  int64_t d =
      (year - kFirstYear) * 1461 / 4 + kDaysBefore[month - 1] + day + (year <= 1900 ? 3 : 2);
  if (month > 2 && is_leap_year(static_cast<int>(year))) d += 1;
  return d;
}

int32_t first_of_year(int year) {
  return static_cast<int32_t>(day_number(year, 1, 1));
}

std::string blanks(int width) {
  return std::string(static_cast<size_t>(width), ' ');
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool all_digits(std::string_view s) {
  for (char c : s) {
    if (!is_digit(c)) return false;
  }
  return !s.empty();
}

// Only called on short runs of digits (at most 8), so no overflow.
int to_int(std::string_view digits) {
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

std::string_view trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A typed date names an existing day; unlike make_date nothing rolls over. A short year is read
// as the year ending in those digits nearest the current one (within 50 years), since somebody
// typing "12/25/26" in 2026 means 2026; without a current year it is 1900 + year.
std::optional<int32_t> exact_date(int month, int day, int year, int current_year) {
  if (year < 100) {
    if (current_year == 0) {
      year += 1900;
    } else {
      year += current_year - current_year % 100;
      if (year > current_year + 49) year -= 100;
      if (year < current_year - 50) year += 100;
    }
  }
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12) return std::nullopt;
  if (day < 1 || day > days_in_month(month, year)) return std::nullopt;
  return make_date(month, day, year);
}

// A year as typed: one or two digits (1900 + year) or four.
bool year_length_ok(size_t n) {
  return n == 1 || n == 2 || n == 4;
}

}  // namespace

// ---- Dates ------------------------------------------------------------------------------------

bool is_leap_year(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int days_in_month(int month, int year) {
  if (month < 1 || month > 12) return 0;
  return kDaysIn[month - 1] + (month == 2 && is_leap_year(year) ? 1 : 0);
}

int32_t make_date(int month, int day, int year) {
  if (month < 1 || day < 0) return 0;
  int64_t y = year;  // wide, so that rolling a huge month cannot overflow
  if (y >= 0 && y < 100) y += 1900;
  y += (month - 1) / 12;
  month = (month - 1) % 12 + 1;
  // 2100 still matters: day 0 of January 2100 is 31 December 2099.
  if (y < kFirstYear || y > kLastYear + 1) return 0;
  if (day > days_in_month(month, static_cast<int>(y))) return 0;
  int64_t d = day_number(y, month, day);
  if (d < kFirstValidDate || d > kLastValidDate) return 0;
  return static_cast<int32_t>(d);
}

bool is_valid_date(int32_t date) {
  return date >= kFirstValidDate && date <= kLastValidDate;
}

CalendarDate split_date(int32_t date) {
  if (!is_valid_date(date)) return {};
  // The 1461-day cycle gives the year to within one; the loops settle the 1900 irregularity.
  int year = kFirstYear + static_cast<int>((date - kFirstValidDate) * 4 / 1461);
  if (year > kLastYear) year = kLastYear;
  while (year > kFirstYear && first_of_year(year) > date) --year;
  while (year < kLastYear && first_of_year(year + 1) <= date) ++year;
  int rest = date - first_of_year(year);  // days after 1 January
  int month = 1;
  while (rest >= days_in_month(month, year)) {
    rest -= days_in_month(month, year);
    ++month;
  }
  return {month, rest + 1, year};
}

int weekday(int32_t date) {
  return ((date % 7) + 7) % 7;
}

// ---- Times ------------------------------------------------------------------------------------

int32_t make_time(int hour, int minute, int second, int hundredths) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      hundredths < 0 || hundredths > 99) {
    return 0;
  }
  return hour * kOneHour + minute * 6000 + second * 100 + hundredths + 1;
}

bool is_valid_time(int32_t time) {
  return time >= 1 && time <= kLastValidTime;
}

ClockTime split_time(int32_t time) {
  if (!is_valid_time(time)) return {};
  int t = time - 1;
  return {t / kOneHour, t / 6000 % 60, t / 100 % 60, t % 100};
}

// ---- Display formats --------------------------------------------------------------------------

std::string format_mmddyy(int32_t date) {
  if (!is_valid_date(date)) return blanks(kMmddyyWidth);
  CalendarDate c = split_date(date);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", c.month, c.day, c.year % 100);
  return buf;
}

std::string format_mmddyyyy(int32_t date) {
  if (!is_valid_date(date)) return blanks(kMmddyyyyWidth);
  CalendarDate c = split_date(date);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", c.month, c.day, c.year);
  return buf;
}

std::string format_iso_date(int32_t date) {
  if (!is_valid_date(date)) return {};
  CalendarDate c = split_date(date);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
  return buf;
}

std::string format_month_day_year(int32_t date) {
  if (!is_valid_date(date)) return blanks(kMonthDayYearWidth);
  CalendarDate c = split_date(date);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s %2d,%04d", kMonthAbbrev[c.month - 1], c.day, c.year);
  return buf;
}

std::string format_hhmm(int32_t time) {
  if (time == 0) return blanks(kHhmmWidth);
  ClockTime t = split_time(time);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", t.hour, t.minute);
  return buf;
}

std::string format_hhmm_ampm(int32_t time) {
  if (time == 0) return blanks(kHhmmAmpmWidth);
  ClockTime t = split_time(time);
  int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d%s", hour12, t.minute, t.hour < 12 ? "AM" : "PM");
  return buf;
}

std::string format_number(int64_t value, int width, bool blank_when_zero) {
  if (width <= 0) return {};
  if (value == 0 && blank_when_zero) return blanks(width);
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) > width) return std::string(static_cast<size_t>(width), '#');
  return blanks(width - static_cast<int>(digits.size())) + digits;
}

std::string format_area_code(int32_t area_code) {
  if (area_code == 0) return blanks(kAreaCodeWidth);
  if (area_code < 0 || area_code > 999) return std::string(kAreaCodeWidth, '#');
  char buf[16];
  std::snprintf(buf, sizeof buf, "(%03d)", static_cast<int>(area_code));
  return buf;
}

std::string format_phone(int32_t number) {
  if (number == 0) return blanks(kPhoneWidth);
  if (number < 0 || number > 9999999) return std::string(kPhoneWidth, '#');
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d-%04d", static_cast<int>(number / 10000),
                static_cast<int>(number % 10000));
  return buf;
}

// ---- Parsing of typed input -------------------------------------------------------------------

std::optional<int32_t> parse_date(std::string_view text, int default_year) {
  text = trim(text);
  if (text.empty()) return 0;

  if (all_digits(text)) {
    // Only the run-together lengths name a month and a day; anything shorter or between them
    // (a "6" typed and left) is no date, and must not be cut as if it had four digits.
    if (text.size() != 4 && text.size() != 6 && text.size() != 8) return std::nullopt;
    int month = to_int(text.substr(0, 2)), day = to_int(text.substr(2, 2));
    if (text.size() == 4) {
      if (default_year == 0) return std::nullopt;
      return exact_date(month, day, default_year, default_year);
    }
    return exact_date(month, day, to_int(text.substr(4)), default_year);
  }

  // month SEP day [SEP year], one separator throughout
  size_t first = text.find_first_not_of("0123456789");
  char sep = text[first];
  if (sep != '/' && sep != '-') return std::nullopt;
  std::string_view month = text.substr(0, first);
  std::string_view rest = text.substr(first + 1);
  size_t second = rest.find(sep);
  std::string_view day = rest.substr(0, second);
  std::string_view year =
      second == std::string_view::npos ? std::string_view{} : rest.substr(second + 1);

  if (!all_digits(month) || month.size() > 2 || !all_digits(day) || day.size() > 2)
    return std::nullopt;
  if (second == std::string_view::npos) {
    if (default_year == 0) return std::nullopt;
    return exact_date(to_int(month), to_int(day), default_year, default_year);
  }
  if (!all_digits(year) || !year_length_ok(year.size())) return std::nullopt;
  return exact_date(to_int(month), to_int(day), to_int(year), default_year);
}

std::optional<int32_t> parse_time(std::string_view text) {
  text = trim(text);
  if (text.empty()) return 0;

  // Optional suffix: "am", "pm", "a" or "p", any case, with blanks allowed before it.
  enum class Half { kNone, kAm, kPm } half = Half::kNone;
  bool full_suffix = lower(text.back()) == 'm';
  if (full_suffix) text.remove_suffix(1);
  char c = text.empty() ? '\0' : lower(text.back());
  if (c == 'a' || c == 'p') {
    half = c == 'a' ? Half::kAm : Half::kPm;
    text = trim(text.substr(0, text.size() - 1));
  } else if (full_suffix) {
    return std::nullopt;  // an 'm' that is not part of "am" or "pm"
  }
  if (text.empty()) return std::nullopt;

  std::string_view hh, mm;
  size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    hh = text.substr(0, colon);
    mm = text.substr(colon + 1);
    if (hh.empty() || hh.size() > 2 || mm.size() != 2) return std::nullopt;
  } else if (text.size() <= 2) {
    hh = text;
  } else if (text.size() <= 4) {
    hh = text.substr(0, text.size() - 2);
    mm = text.substr(text.size() - 2);
  } else {
    return std::nullopt;
  }
  if (!all_digits(hh) || (!mm.empty() && !all_digits(mm))) return std::nullopt;

  int hour = to_int(hh);
  int minute = mm.empty() ? 0 : to_int(mm);
  if (half != Half::kNone) {
    if (hour < 1 || hour > 12) return std::nullopt;
    hour = hour % 12 + (half == Half::kPm ? 12 : 0);
  }
  if (hour > 23 || minute > 59) return std::nullopt;
  return make_time(hour, minute);
}

std::optional<int32_t> parse_area_code(std::string_view text) {
  text = trim(text);
  if (text.empty()) return 0;
  if (text.front() == '(') {
    if (text.size() < 2 || text.back() != ')') return std::nullopt;
    text = trim(text.substr(1, text.size() - 2));
  }
  if (!all_digits(text) || text.size() > 3) return std::nullopt;
  return to_int(text);
}

std::optional<int32_t> parse_phone(std::string_view text) {
  text = trim(text);
  if (text.empty()) return 0;
  if (text.size() == 8 && text[3] == '-') {
    std::string_view exchange = text.substr(0, 3), line = text.substr(4);
    if (!all_digits(exchange) || !all_digits(line)) return std::nullopt;
    return to_int(exchange) * 10000 + to_int(line);
  }
  if (!all_digits(text) || text.size() > 7) return std::nullopt;
  return to_int(text);
}

}  // namespace tav::storage
