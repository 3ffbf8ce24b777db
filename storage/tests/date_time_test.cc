/*
 * Checks the date and time arithmetic against fixed numbers. Dates are day numbers counted from
 * day 0, 28 December 1800, and are valid from 1801 through 2099. Times are hundredths of a second
 * since midnight plus one, so 0 means no date or no time in both. Tables pin make_date's rolling
 * rules and refusals, and a day-by-day walk ties make_date and split_date together over the whole
 * range. Formats are checked at their fixed widths, and typed dates, times and telephone numbers
 * must be read or refused, never thrown on.
 */
#include "storage/date_time.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace tav::storage {
namespace {

// ---- Dates ------------------------------------------------------------------------------------

struct DateCase {
  int month, day, year;
  int32_t expected;
};

// Day 0 is 28 December 1800, so 1 January 1801 is day 4. 1 January 2000 is 72687, and 29 February
// 2000 falls 59 days later at 72746.
TEST(MakeDate, KnownDayNumbers) {
  const std::vector<DateCase> cases = {
      {1, 1, 1801, 4},         // first valid day
      {12, 31, 2099, 109211},  // last valid day
      {1, 1, 1901, 36528},    {3, 1, 2000, 72747},   {2, 29, 2000, 72746},
      {2, 28, 1900, 36221},   {3, 1, 1900, 36222},  // 1900 has no 29 February
      {12, 31, 1900, 36527},  {2, 29, 1804, 1158},  // first leap day of the range
      {1, 1, 2000, 72687},    {12, 31, 1999, 72686},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(make_date(c.month, c.day, c.year), c.expected)
        << c.month << "/" << c.day << "/" << c.year;
  }
}

// A year under 100 is 1900 + year, and a month past 12 carries whole years: month 25 of 1990 is 24
// months on, January 1992. Day 0 is the last day of the month before. Only the final date must
// fall inside the range, so 1/0/2100 gives 12/31/2099.
TEST(MakeDate, RollingRules) {
  const std::vector<DateCase> cases = {
      {3, 14, 91, make_date(3, 14, 1991)},  // two-digit year is 1900 + year
      {1, 1, 0, make_date(1, 1, 1900)},
      {13, 1, 1999, make_date(1, 1, 2000)},  // month past December rolls on
      {25, 15, 1990, make_date(1, 15, 1992)},
      {24, 31, 1990, make_date(12, 31, 1991)},
      {13, 1, 99, make_date(1, 1, 2000)},     // both rules together
      {1, 0, 2000, make_date(12, 31, 1999)},  // day 0 across the year boundary
      {13, 0, 1999, make_date(12, 31, 1999)},
      {3, 0, 2000, make_date(2, 29, 2000)},  // day 0 after a leap February
      {3, 0, 1900, make_date(2, 28, 1900)},
      {5, 0, 1991, make_date(4, 30, 1991)},
      {1, 0, 1901, make_date(12, 31, 1900)},  // the 1900 offset change
      {1, 0, 2100, kLastValidDate},           // just inside the range
      {13, 0, 2099, kLastValidDate},
  };
  for (const auto& c : cases) {
    // Guards the table: a right-hand make_date that gave 0 would quietly turn a case into a check
    // for a refusal.
    EXPECT_NE(c.expected, 0);
    EXPECT_EQ(make_date(c.month, c.day, c.year), c.expected)
        << c.month << "/" << c.day << "/" << c.year;
  }
}

// Every refusal gives 0, never a neighbouring day. This covers a day past its month, a leap day
// outside a leap year, parts of 0 or below, and years from 100 to 1800. It also covers dates that
// only roll out of range, as 1/0/1801 and 13/1/2099 do, and INT_MAX parts, which must not overflow
// into a valid day.
TEST(MakeDate, InvalidGivesZero) {
  const std::vector<DateCase> cases = {
      {2, 29, 1900, 0},
      {2, 30, 2000, 0},
      {4, 31, 1991, 0},
      {2, 29, 1991, 0},
      {1, 0, 1801, 0},
      {12, 31, 1800, 0},
      {1, 1, 2100, 0},
      {13, 1, 2099, 0},
      {0, 1, 1991, 0},
      {-1, 1, 1991, 0},
      {1, -1, 1991, 0},
      {1, 32, 1991, 0},
      {1, 1, 100, 0},
      {1, 1, -5, 0},
      {INT_MAX, 1, 1991, 0},
      {1, 1, INT_MAX, 0},
      {INT_MAX, INT_MAX, INT_MAX, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(make_date(c.month, c.day, c.year), 0) << c.month << "/" << c.day << "/" << c.year;
  }
}

TEST(SplitDate, RoundTripOverTheWholeRange) {
  // Walk the calendar day by day alongside the day numbers: both must advance together.
  int month = 1, day = 1, year = 1801;
  // kLastValidDate is inclusive. After it the calendar counter has rolled to 1 January 2100, which
  // the check after the loop confirms, so neither side stopped early.
  for (int32_t d = kFirstValidDate; d <= kLastValidDate; ++d) {
    CalendarDate c = split_date(d);
    ASSERT_EQ(c, (CalendarDate{month, day, year})) << "day number " << d;
    ASSERT_EQ(make_date(month, day, year), d);
    if (++day > days_in_month(month, year)) {
      day = 1;
      if (++month > 12) month = 1, ++year;
    }
  }
  EXPECT_EQ(year, 2100);
}

TEST(SplitDate, OutsideTheRangeIsAllZero) {
  // Numbers 1 to 3 lie before kFirstValidDate, so small positive numbers are out of range just
  // like negatives.
  for (int32_t d : {0, 1, 3, -1, kLastValidDate + 1, INT32_MAX, INT32_MIN}) {
    EXPECT_EQ(split_date(d), CalendarDate{}) << d;
    EXPECT_FALSE(is_valid_date(d));
  }
}

// Under the century rule, 1900 is not a leap year but 2000 is. days_in_month gives 0 for a month
// outside 1 to 12.
TEST(Calendar, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(is_leap_year(1804));
  EXPECT_TRUE(is_leap_year(2000));
  EXPECT_TRUE(is_leap_year(2096));
  EXPECT_FALSE(is_leap_year(1900));
  EXPECT_FALSE(is_leap_year(1991));
  EXPECT_EQ(days_in_month(2, 1900), 28);
  EXPECT_EQ(days_in_month(2, 2000), 29);
  EXPECT_EQ(days_in_month(4, 1991), 30);
  EXPECT_EQ(days_in_month(12, 1991), 31);
  EXPECT_EQ(days_in_month(0, 1991), 0);
  EXPECT_EQ(days_in_month(13, 1991), 0);
}

// weekday counts 0 for Sunday through 6 for Saturday. The pair across 28 February and 1 March 1900
// shows no 29 February lies between them.
TEST(Weekday, KnownDates) {
  struct Case {
    int month, day, year, weekday;
  };
  const std::vector<Case> cases = {
      {1, 1, 2000, 6},    // Saturday
      {1, 1, 1801, 4},    // Thursday
      {3, 14, 1991, 4},   // Thursday
      {12, 31, 2099, 4},  // Thursday
      {2, 28, 1900, 3},   // Wednesday
      {3, 1, 1900, 4},    // Thursday, the day after
      {7, 4, 1976, 0},    // Sunday
  };
  for (const auto& c : cases) {
    EXPECT_EQ(weekday(make_date(c.month, c.day, c.year)), c.weekday)
        << c.month << "/" << c.day << "/" << c.year;
  }
  EXPECT_EQ(weekday(0), 0);  // day 0, 28 December 1800, was a Sunday
}

// ---- Times ------------------------------------------------------------------------------------

TEST(Time, MakeAndSplit) {
  // Midnight is 1 so that 0 can mean no time: 1:02:03.04 is 360000 + 12000 + 300 + 4 + 1 = 372305.
  EXPECT_EQ(make_time(0, 0), 1);
  EXPECT_EQ(make_time(23, 59, 59, 99), kLastValidTime);
  EXPECT_EQ(make_time(14, 30), 14 * kOneHour + 30 * 6000 + 1);
  EXPECT_EQ(make_time(1, 2, 3, 4), 360000 + 12000 + 300 + 4 + 1);
  EXPECT_EQ(split_time(make_time(1, 2, 3, 4)), (ClockTime{1, 2, 3, 4}));
  EXPECT_EQ(split_time(kLastValidTime), (ClockTime{23, 59, 59, 99}));
  EXPECT_EQ(split_time(1), (ClockTime{0, 0, 0, 0}));
  // Each part one step outside its range, above or below, gives 0 rather than carrying into the
  // next part.
  for (auto [h, m, s, c] : std::vector<ClockTime>{{24, 0, 0, 0},
                                                  {-1, 0, 0, 0},
                                                  {0, 60, 0, 0},
                                                  {0, 0, 60, 0},
                                                  {0, 0, 0, 100},
                                                  {0, -1, 0, 0}}) {
    EXPECT_EQ(make_time(h, m, s, c), 0) << h << ":" << m << ":" << s << "." << c;
  }
}

TEST(Time, Validity) {
  EXPECT_FALSE(is_valid_time(0));  // no time
  EXPECT_TRUE(is_valid_time(1));   // midnight
  EXPECT_TRUE(is_valid_time(kLastValidTime));
  EXPECT_FALSE(is_valid_time(kLastValidTime + 1));
  EXPECT_FALSE(is_valid_time(-1));
  // An invalid time reads as 0:00:00.
  EXPECT_EQ(split_time(kLastValidTime + 1), ClockTime{});
  EXPECT_EQ(split_time(-5), ClockTime{});
}

// ---- Display formats --------------------------------------------------------------------------

TEST(Format, Dates) {
  struct Case {
    int32_t date;
    const char* mmddyy;
    const char* mmddyyyy;
    const char* month_day_year;
    const char* iso;
  };
  // Months and two-digit years are padded with zeros, and the day in the month-name form with a
  // space. The two-digit year is the year's last two digits, so 1801 shows as 01. Dates of 0 or
  // out of range show as blanks of the full width, except the ISO form, which is empty.
  const std::vector<Case> cases = {
      {make_date(3, 14, 1991), "03/14/91", "03/14/1991", "MAR 14,1991", "1991-03-14"},
      {make_date(1, 1, 2000), "01/01/00", "01/01/2000", "JAN  1,2000", "2000-01-01"},
      {kFirstValidDate, "01/01/01", "01/01/1801", "JAN  1,1801", "1801-01-01"},
      {kLastValidDate, "12/31/99", "12/31/2099", "DEC 31,2099", "2099-12-31"},
      {make_date(2, 29, 2000), "02/29/00", "02/29/2000", "FEB 29,2000", "2000-02-29"},
      {make_date(9, 5, 1905), "09/05/05", "09/05/1905", "SEP  5,1905", "1905-09-05"},
      {0, "        ", "          ", "           ", ""},
      {kLastValidDate + 1, "        ", "          ", "           ", ""},
      {-3, "        ", "          ", "           ", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_mmddyy(c.date), c.mmddyy) << c.date;
    EXPECT_EQ(format_mmddyyyy(c.date), c.mmddyyyy) << c.date;
    EXPECT_EQ(format_month_day_year(c.date), c.month_day_year) << c.date;
    EXPECT_EQ(format_iso_date(c.date), c.iso) << c.date;
  }
  EXPECT_EQ(format_mmddyy(1).size(), size_t{kMmddyyWidth});
  EXPECT_EQ(format_mmddyyyy(1).size(), size_t{kMmddyyyyWidth});
  EXPECT_EQ(format_month_day_year(1).size(), size_t{kMonthDayYearWidth});
}

TEST(Format, EveryMonthAbbreviation) {
  const char* names[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(format_month_day_year(make_date(m, 10, 1991)),
              std::string(names[m - 1]) + " 10,1991");
  }
}

TEST(Format, Times) {
  struct Case {
    int32_t time;
    const char* hhmm;
    const char* ampm;
  };
  // format_hhmm is 24-hour, while format_hhmm_ampm shows hour 0 as 12AM and hour 12 as 12PM. A
  // time of 0 is blank, but a nonzero invalid time splits to zeros and so shows as midnight.
  const std::vector<Case> cases = {
      {make_time(0, 0), "00:00", "12:00AM"},
      {make_time(0, 5), "00:05", "12:05AM"},
      {make_time(9, 5), "09:05", "09:05AM"},
      {make_time(11, 59), "11:59", "11:59AM"},
      {make_time(12, 0), "12:00", "12:00PM"},
      {make_time(12, 30), "12:30", "12:30PM"},
      {make_time(13, 0), "13:00", "01:00PM"},
      {make_time(14, 30, 59, 99), "14:30", "02:30PM"},  // seconds are cut, not rounded
      {make_time(23, 59), "23:59", "11:59PM"},
      {kLastValidTime, "23:59", "11:59PM"},
      {0, "     ", "       "},
      {kLastValidTime + 1, "00:00", "12:00AM"},  // invalid reads as midnight
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_hhmm(c.time), c.hhmm) << c.time;
    EXPECT_EQ(format_hhmm_ampm(c.time), c.ampm) << c.time;
  }
}

TEST(Format, Numbers) {
  // Numbers are right-aligned in the width. One that does not fit fills the field with '#': -1234
  // needs five places, so width 4 overflows. With the third argument true, 0 shows as blanks.
  EXPECT_EQ(format_number(42, 5), "   42");
  EXPECT_EQ(format_number(-42, 5), "  -42");
  EXPECT_EQ(format_number(0, 3), "  0");
  EXPECT_EQ(format_number(0, 3, true), "   ");
  EXPECT_EQ(format_number(7, 2, true), " 7");
  EXPECT_EQ(format_number(12345, 5), "12345");
  EXPECT_EQ(format_number(123456, 5), "#####");  // never cut to wrong digits
  EXPECT_EQ(format_number(-1234, 4), "####");
  EXPECT_EQ(format_number(5, 0), "");
}

TEST(Format, Telephone) {
  struct Case {
    int32_t value;
    const char* area;
    const char* phone;
  };
  // An area code is at most three digits, shown as (NNN) with leading zeros. A telephone number is
  // at most seven digits, shown as NNN-NNNN. 0 is blank in both, and a value too large or negative
  // fills the field with '#'.
  const std::vector<Case> cases = {
      {0, "     ", "        "},        {212, "(212)", "000-0212"}, {5550123, "#####", "555-0123"},
      {12, "(012)", "000-0012"},       {999, "(999)", "000-0999"}, {9999999, "#####", "999-9999"},
      {10000000, "#####", "########"}, {-1, "#####", "########"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_area_code(c.value), c.area) << c.value;
    EXPECT_EQ(format_phone(c.value), c.phone) << c.value;
  }
}

// ---- Parsing ----------------------------------------------------------------------------------

TEST(ParseDate, Table) {
  const int32_t march14 = make_date(3, 14, 1991);
  // A default_year of 0 means there is none: a date typed without a year is refused, and a
  // two-digit year is 1900 + year.
  struct Case {
    const char* text;
    int default_year;
    std::optional<int32_t> expected;
  };
  // With a default year, a two-digit year lands from 50 years below it to 49 above, so against
  // 2026, 75 gives 2075 and 76 gives 1976. Dates are typed with slashes, dashes, or four, six or
  // eight digits and no separator. Blank text is 0 rather than a refusal.
  const std::vector<Case> cases = {
      {"3/14/91", 0, march14},
      {"03/14/1991", 0, march14},
      {"3-14-91", 0, march14},
      {"031491", 0, march14},
      {"03141991", 0, march14},
      {"  3/14/91  ", 0, march14},
      {"3/14", 1991, march14},
      {"0314", 1991, march14},
      {"1/1/00", 0, make_date(1, 1, 1900)},  // a two-digit year is 1900 + year
      {"1/1/5", 0, make_date(1, 1, 1905)},
      {"12/25/26", 2026, make_date(12, 25, 2026)},  // a short year near the current one
      {"1/5/05", 2026, make_date(1, 5, 2005)},
      {"3/14/91", 2026, march14},
      {"1/1/75", 2026, make_date(1, 1, 2075)},
      {"1/1/76", 2026, make_date(1, 1, 1976)},
      {"122526", 2026, make_date(12, 25, 2026)},
      {"1/1/2000", 0, make_date(1, 1, 2000)},
      {"2/29/2000", 0, 72746},
      {"1/1/1801", 0, kFirstValidDate},
      {"12/31/2099", 0, kLastValidDate},
      {"", 0, 0},
      {"          ", 0, 0},
      // refused
      {"3/14", 0, std::nullopt},  // no year and no default
      {"0314", 0, std::nullopt},
      {"2/29/1900", 0, std::nullopt},
      {"2/29/00", 0, std::nullopt},  // 1900
      {"2/30/2000", 0, std::nullopt},
      {"13/01/91", 0, std::nullopt},  // typed dates do not roll
      {"3/0/91", 0, std::nullopt},
      {"0/14/91", 0, std::nullopt},
      {"00/00/00", 0, std::nullopt},
      {"12/31/1800", 0, std::nullopt},
      {"1/1/2100", 0, std::nullopt},
      {"3/14/991", 0, std::nullopt},
      {"3/14/19911", 0, std::nullopt},
      {"3/14/", 0, std::nullopt},
      {"/14/91", 0, std::nullopt},
      {"3//91", 0, std::nullopt},
      {"003/14/91", 0, std::nullopt},
      {"3/14-91", 0, std::nullopt},
      {"3.14.91", 0, std::nullopt},
      {"3/14/91/1", 0, std::nullopt},
      {"3 /14/91", 0, std::nullopt},
      {"31491", 0, std::nullopt},
      {"1314", 1991, std::nullopt},
      {"abc", 0, std::nullopt},
      {"+3/14/91", 0, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_date(c.text, c.default_year), c.expected) << '"' << c.text << '"';
  }
}

TEST(ParseTime, Table) {
  struct Case {
    const char* text;
    std::optional<int32_t> expected;
  };
  // parse_time takes hours and two-digit minutes around a colon, or one to four digits. With three
  // or four digits the last two are minutes; one or two digits are an hour alone. An a or p
  // suffix, with or without m and a space before it, limits the hour to 1 to 12: 12am is midnight
  // (1) and 12pm is noon. Seconds are refused, and blank text is 0.
  const std::vector<Case> cases = {
      {"14:30", make_time(14, 30)},
      {"9:05", make_time(9, 5)},
      {"09:05", make_time(9, 5)},
      {"0:00", 1},
      {"23:59", make_time(23, 59)},
      {"1430", make_time(14, 30)},
      {"930", make_time(9, 30)},
      {"9", make_time(9, 0)},
      {"0", 1},
      {"2:30pm", make_time(14, 30)},
      {"2:30 PM", make_time(14, 30)},
      {"2:30p", make_time(14, 30)},
      {"2:30AM", make_time(2, 30)},
      {"230pm", make_time(14, 30)},
      {"12am", 1},
      {"12:30am", make_time(0, 30)},
      {"12pm", make_time(12, 0)},
      {"12:59 pm", make_time(12, 59)},
      {"11:59pm", make_time(23, 59)},
      {"  14:30  ", make_time(14, 30)},
      {"", 0},
      {"     ", 0},
      // refused
      {"24:00", std::nullopt},
      {"2400", std::nullopt},
      {"14:60", std::nullopt},
      {"13pm", std::nullopt},
      {"0am", std::nullopt},
      {"0:30 am", std::nullopt},
      {"9:5", std::nullopt},
      {":30", std::nullopt},
      {"14:", std::nullopt},
      {"123:00", std::nullopt},
      {"14300", std::nullopt},
      {"pm", std::nullopt},
      {"m", std::nullopt},
      {"2:30xm", std::nullopt},
      {"2:30 pmx", std::nullopt},
      {"2 30", std::nullopt},
      {"-1", std::nullopt},
      {"14:30:00", std::nullopt},
      {"ab:cd", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_time(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(ParseTelephone, Table) {
  struct Case {
    const char* text;
    std::optional<int32_t> area;
    std::optional<int32_t> phone;
  };
  // An area code is up to three digits, bare or in parentheses with spaces inside. A telephone
  // number is up to seven digits, with a dash only after the third. Text fitting one parser can
  // fail the other: 2125 is too long for an area code.
  const std::vector<Case> cases = {
      {"", 0, 0},
      {"   ", 0, 0},
      {"212", 212, 212},
      {"(212)", 212, std::nullopt},
      {"( 212 )", 212, std::nullopt},
      {"12", 12, 12},
      {"5550123", std::nullopt, 5550123},
      {"555-0123", std::nullopt, 5550123},
      {" 555-0123 ", std::nullopt, 5550123},
      {"2125", std::nullopt, 2125},
      {"55501234", std::nullopt, std::nullopt},
      {"55-50123", std::nullopt, std::nullopt},
      {"555-012a", std::nullopt, std::nullopt},
      {"(212", std::nullopt, std::nullopt},
      {"()", std::nullopt, std::nullopt},
      {"-12", std::nullopt, std::nullopt},
      {"abc", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_area_code(c.text), c.area) << '"' << c.text << '"';
    EXPECT_EQ(parse_phone(c.text), c.phone) << '"' << c.text << '"';
  }
}

// Whatever an operator leaves in a field reaches these parsers: every prefix of a valid input
// (a field left half typed), inputs longer than any field, and bytes no keyboard sends must give
// a value or a refusal, never an exception.
TEST(TypedInput, ShortPartialLongAndGarbageTextNeverThrows) {
  // The inputs are every prefix and tail of each valid sample, odd punctuation, digit runs too
  // long for any integer type, and every single byte. Only that no call throws is checked here,
  // not the values.
  std::vector<std::string> inputs;
  for (std::string whole : {"12/25/2026", "3-14-91", "03141991", "0314", "14:30", "2:30 pm",
                            "11:59PM", "(212)", "555-0123", "5550123"}) {
    for (size_t n = 0; n <= whole.size(); ++n) {
      inputs.push_back(whole.substr(0, n));
      inputs.push_back(whole.substr(n));  // and every tail
    }
  }
  for (const char* odd : {"/", "-", ":", "//", "--", "::", "/-", "1/", "1-", "1:", "/1", ":1",
                          "a", "p", "am", "pm", "m", "(", ")", "()", "( )", " - ", "1/2/",
                          "99999999999999999999", "12/12/99999999999999999999", "\t", "\x01",
                          "\xff\xfe", "1\0002"}) {
    inputs.emplace_back(odd);
  }
  // A NUL inside a string needs an explicit length: the const char* entries above end at their
  // first NUL, so "1\0002" reaches the parsers as "1".
  inputs.emplace_back(std::string(1, '\0'));
  inputs.emplace_back(std::string(300, '9'));
  inputs.emplace_back(std::string(300, '/'));
  inputs.push_back("1/1/" + std::string(200, '0') + "1991");
  // Where char is signed, bytes from 128 up arrive as negative values.
  for (int b = 0; b < 256; ++b) inputs.emplace_back(1, static_cast<char>(b));

  for (const std::string& text : inputs) {
    for (int year : {0, 2026}) {
      EXPECT_NO_THROW(parse_date(text, year)) << '"' << text << '"';
    }
    EXPECT_NO_THROW(parse_time(text)) << '"' << text << '"';
    EXPECT_NO_THROW(parse_area_code(text)) << '"' << text << '"';
    EXPECT_NO_THROW(parse_phone(text)) << '"' << text << '"';
  }
}

TEST(TypedInput, FieldsLeftHalfTypedAreRefusedOrRead) {
  struct Case {
    const char* text;
    std::optional<int32_t> date;  // this year 2026
    std::optional<int32_t> time;
  };
  // The same text goes to both parsers, with 2026 as this year. 1225 reads as a date in the
  // default year and also as 12:25, while 122 is refused as a date but reads as 1:22. In 12/25/2
  // the one-digit year lands in the window as 2002, and five or seven digits fit neither parser.
  const std::vector<Case> cases = {
      {"6", std::nullopt, make_time(6, 0)},
      {"12", std::nullopt, make_time(12, 0)},
      {"122", std::nullopt, make_time(1, 22)},
      {"1225", make_date(12, 25, 2026), make_time(12, 25)},
      {"12252", std::nullopt, std::nullopt},
      {"122526", make_date(12, 25, 2026), std::nullopt},
      {"1225202", std::nullopt, std::nullopt},
      {"12/", std::nullopt, std::nullopt},
      {"12/2", make_date(12, 2, 2026), std::nullopt},
      {"12/25/", std::nullopt, std::nullopt},
      {"12/25/2", make_date(12, 25, 2002), std::nullopt},
      {"1", std::nullopt, make_time(1, 0)},
      {"14:", std::nullopt, std::nullopt},
      {"14:3", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_date(c.text, 2026), c.date) << '"' << c.text << '"';
    EXPECT_EQ(parse_time(c.text), c.time) << '"' << c.text << '"';
  }
}

TEST(ParseAndFormat, TypedValuesShowAsTyped) {
  // Parsing then formatting gives one canonical form: the year in four digits (with no default, 91
  // is 1991), AM/PM in capitals, and the telephone punctuation restored.
  EXPECT_EQ(format_mmddyyyy(*parse_date("3/14/91")), "03/14/1991");
  EXPECT_EQ(format_hhmm_ampm(*parse_time("2:30 PM")), "02:30PM");
  EXPECT_EQ(format_phone(*parse_phone("555-0123")), "555-0123");
  EXPECT_EQ(format_area_code(*parse_area_code("(212)")), "(212)");
}

}  // namespace
}  // namespace tav::storage
