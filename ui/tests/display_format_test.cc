// Every display format shown and read back, with the variable kinds the record buffers use.
#include "ui/display_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "storage/clock.h"
#include "storage/date_time.h"
#include "ui/storage_date_time_codec.h"

namespace tav::ui {
namespace {

int32_t day_number(int m, int d, int y) { return storage::make_date(m, d, y); }

// Without a clock, a date needs its year, and two-digit years follow the codec's no-clock rule.
const StorageDateTimeCodec kCodec;
// An hour counts as 360000 and a minute as 6000, so this is 5040000 + 180000 + 1 = 5220001.
constexpr int32_t kHalfPastTwoPm = 14 * 360000 + 30 * 6000 + 1;
constexpr int32_t kFiveAm = 5 * 360000 + 1;

struct ShowCase {
  const char* name;
  Format format;
  int64_t value;
  const char* shown;
};

TEST(DisplayFormat, ShowsNumbersDatesTimesAndPhones) {
  const int32_t march14 = day_number(3, 14, 1991);
  // Zero dates, times, area codes and phones show as blanks as wide as the field. A zero number
  // shows as "0" unless blank zero is asked for. A number too wide for its field shows as '#'
  // fill.
  const ShowCase cases[] = {
      {"mm/dd/yy", fmt::mmddyy(), march14, "03/14/91"},
      {"mm/dd/yyyy", fmt::mmddyyyy(), march14, "03/14/1991"},
      {"MMM dd,yyyy", fmt::month_day_year(), day_number(9, 5, 1991), "SEP  5,1991"},
      {"no date", fmt::mmddyyyy(), 0, "          "},
      {"first day", fmt::mmddyyyy(), 4, "01/01/1801"},
      {"hh:mm", fmt::hhmm(), kHalfPastTwoPm, "14:30"},
      {"hh:mm AM/PM", fmt::hhmm_ampm(), kHalfPastTwoPm, "02:30PM"},
      {"hh:mm AM", fmt::hhmm_ampm(), kFiveAm, "05:00AM"},
      {"no time", fmt::hhmm(), 0, "     "},
      {"area code", fmt::area_code(), 212, "(212)"},
      {"area code padded", fmt::area_code(), 12, "(012)"},
      {"area code zero", fmt::area_code(), 0, "     "},
      {"phone", fmt::phone(), 5551234, "555-1234"},
      {"phone zero", fmt::phone(), 0, "        "},
      {"number", fmt::number(3), 7, "  7"},
      {"number zero", fmt::number(3), 0, "  0"},
      {"number blank zero", fmt::number(3, true), 0, "   "},
      {"number too wide", fmt::number(2), 123, "##"},
      {"negative", fmt::number(5), -42, "  -42"},
  };
  for (const ShowCase& c : cases) {
    // Copied so that each case binds its own int64_t.
    int64_t v = c.value;
    EXPECT_EQ(format_value(c.format, *bind(v), kCodec), c.shown) << c.name;
  }
}

TEST(DisplayFormat, ShowsTextCutPaddedOrRightAligned) {
  char person[10];
  // Exactly 10 bytes with no terminating NUL, the way a record keeps a text field.
  std::memcpy(person, "Jo        ", 10);
  EXPECT_EQ(format_value(fmt::text(10), *bind(person), kCodec), "Jo        ");
  // A narrower format cuts the text, and a wider one pads it with spaces.
  EXPECT_EQ(format_value(fmt::text(4), *bind(person), kCodec), "Jo  ");
  EXPECT_EQ(format_value(fmt::text(12), *bind(person), kCodec), "Jo          ");
  EXPECT_EQ(format_value(fmt::right_text(10), *bind(person), kCodec), "        Jo");
}

struct ParseCase {
  const char* name;
  Format format;
  const char* typed;
  bool ok;
  int64_t value;
};

TEST(DisplayFormat, ReadsTypedValuesAndRefusesBadOnes) {
  const ParseCase cases[] = {
      {"date", fmt::mmddyyyy(), "03/14/1991", true, day_number(3, 14, 1991)},
      {"date two-digit year", fmt::mmddyy(), "03/14/91", true, day_number(3, 14, 1991)},
      {"blank date", fmt::mmddyyyy(), "          ", true, 0},
      {"bad month", fmt::mmddyyyy(), "13/01/1991", false, 0},
      {"time", fmt::hhmm(), "14:30", true, kHalfPastTwoPm},
      {"bad time", fmt::hhmm(), "25:00", false, 0},
      {"number", fmt::number(5), "  123", true, 123},
      {"number left", fmt::number(5), "42   ", true, 42},
      {"not a number", fmt::number(5), "4x", false, 0},
      {"area code", fmt::area_code(), "(212)", true, 212},
      {"area code bare", fmt::area_code(), "212", true, 212},
      {"area code long", fmt::area_code(), "2125", false, 0},
      {"phone", fmt::phone(), "555-1234", true, 5551234},
      {"phone bare", fmt::phone(), "5551234", true, 5551234},
      {"phone letters", fmt::phone(), "555-12a4", false, 0},
  };
  for (const ParseCase& c : cases) {
    // -7 is none of the expected results, so a refused parse that still wrote to the variable
    // would show up.
    int64_t v = -7;
    bool ok = parse_value(c.format, c.typed, *bind(v), kCodec);
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_EQ(v, c.ok ? c.value : -7) << c.name << " (a refused value leaves the variable alone)";
  }
}

// Whatever is left in a field of any format is read or refused, never thrown: one character,
// half-typed values, text longer than the field, and bytes no keyboard sends.
TEST(DisplayFormat, AnyTypedTextIsReadOrRefusedWithoutThrowing) {
  // Gives with_year a current year (2026), so dates typed without a year can be completed.
  storage::FakeClock clock(day_number(6, 1, 2026), 1);
  const StorageDateTimeCodec with_year(&clock);
  const Format formats[] = {fmt::text(10), fmt::upper(10), fmt::right_text(10), fmt::number(5),
                            fmt::number(12, true), fmt::mmddyy(), fmt::mmddyyyy(),
                            fmt::month_day_year(), fmt::hhmm(), fmt::hhmm_ampm(),
                            fmt::area_code(), fmt::phone()};
  // Covers separators alone, half-typed values, numbers past the int64 range, 80-character runs,
  // an invalid byte, an escape sequence and a NUL.
  std::vector<std::string> typed = {"6", "1", "-", "+", "/", ":", "(", ")", "12/", "12/2",
                                    "12/25/", "1:", "14:3", "5-", "555-", "(2", "--1", "+-1",
                                    "9999999999999999999", "-9223372036854775808",
                                    std::string(80, '9'), std::string(80, 'x'), "\xff", "\x1b[2J",
                                    std::string(1, '\0')};
  for (const Format& f : formats) {
    for (const std::string& t : typed) {
      int64_t wide = -7;
      int32_t date = -7;
      char text[10];
      std::memset(text, ' ', sizeof text);
      // Every input goes through both codecs, since date parsing differs with and without a year.
      for (const DateTimeCodec* codec : {static_cast<const DateTimeCodec*>(&kCodec),
                                         static_cast<const DateTimeCodec*>(&with_year)}) {
        // Three variable kinds: 64-bit, 32-bit and a fixed text buffer.
        EXPECT_NO_THROW(parse_value(f, t, *bind(wide), *codec)) << '"' << t << '"';
        EXPECT_NO_THROW(parse_value(f, t, *bind(date), *codec)) << '"' << t << '"';
        EXPECT_NO_THROW(parse_value(f, t, *bind(text), *codec)) << '"' << t << '"';
      }
    }
  }
  // The one-character date of a real field, as the board reads it with this year known.
  int32_t date = -7;
  EXPECT_FALSE(parse_value(fmt::mmddyy(), "6       ", *bind(date), with_year));
  // Even with the year known, the refused date leaves the variable unchanged.
  EXPECT_EQ(date, -7);
}

TEST(DisplayFormat, NumbersThatDoNotFitTheVariableAreRefused) {
  int16_t small = 5;
  // 40000 fits the 6-wide field but not int16_t, so it is refused and small keeps 5.
  EXPECT_FALSE(parse_value(fmt::number(6), "40000", *bind(small), kCodec));
  EXPECT_EQ(small, 5);
  uint8_t byte = 1;
  EXPECT_TRUE(parse_value(fmt::number(3), "255", *bind(byte), kCodec));
  EXPECT_EQ(byte, 255);
  // 255 fits uint8_t, but -1 does not, because the variable is unsigned.
  EXPECT_FALSE(parse_value(fmt::number(3), "-1", *bind(byte), kCodec));
}

TEST(DisplayFormat, UpperCaseTextAndFixedWidthBuffers) {
  std::array<char, 6> code{};
  // Lower case becomes upper case, and the buffer is padded with spaces to all 6 bytes.
  EXPECT_TRUE(parse_value(fmt::upper(6), "ab c", *bind(code), kCodec));
  EXPECT_EQ(std::string(code.data(), 6), "AB C  ");
  std::string s = "x";
  // Limited to 3, "abcdef" becomes "abc" and replaces the earlier "x".
  EXPECT_TRUE(parse_value(fmt::text(3), "abcdef", *bind_string(s, 3), kCodec));
  EXPECT_EQ(s, "abc");
}

TEST(PackedBcd, StoresSignAndDigitsAsTheRecordsDo) {
  uint8_t area[2];
  // Three digits fit in two bytes with the first byte's high nibble spare. These checks show that
  // nibble as 0 for 999 and 8 for -999.
  ASSERT_TRUE(set_bcd(area, 3, 999));
  EXPECT_EQ(area[0], 0x09);
  EXPECT_EQ(area[1], 0x99);
  ASSERT_TRUE(set_bcd(area, 3, -999));
  EXPECT_EQ(area[0], 0x89);
  EXPECT_EQ(area[1], 0x99);
  EXPECT_EQ(bcd_value(area, 3), -999);
  // 1000 needs four digits, so it is refused and the stored -999 stays.
  EXPECT_FALSE(set_bcd(area, 3, 1000));
  EXPECT_EQ(bcd_value(area, 3), -999);

  uint8_t phone[4];
  // Seven digits fill four bytes with a leading zero nibble, as the byte checks show.
  VarPtr v = bind_bcd(phone, 7);
  ASSERT_TRUE(parse_value(fmt::phone(), "555-1234", *v, kCodec));
  EXPECT_EQ(phone[0], 0x05);
  EXPECT_EQ(phone[1], 0x55);
  EXPECT_EQ(phone[2], 0x12);
  EXPECT_EQ(phone[3], 0x34);
  EXPECT_EQ(format_value(fmt::phone(), *v, kCodec), "555-1234");
}

TEST(DisplayFormat, CentresTextInAWidth) {
  // The 20 characters leave 10 spaces in 30, split 5 and 5.
  EXPECT_EQ(center("Record will be Added", 30), "     Record will be Added     ");
  // The surrounding blanks are dropped first: "ab" in 5 gets 1 space on the left and 2 on the
  // right.
  EXPECT_EQ(center("  ab  ", 5), " ab  ");
  // Text longer than the width keeps its leftmost characters.
  EXPECT_EQ(center("abcdef", 4), "abcd");
}

}  // namespace
}  // namespace tav::ui
