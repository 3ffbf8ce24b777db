// The board's listing, out-since and overdue rules, which the terminal board and the web board
// both take from one place.
#include <gtest/gtest.h>

#include "data/board_listing.h"
#include "storage/date_time.h"

namespace tav::data {
namespace {

using storage::make_date;
using storage::make_time;

TEST(BoardListing, ListsEntriesOutOnOrBeforeTheBoardDateThatAreNotBack) {
  const int32_t day = make_date(3, 14, 1991);
  struct Case {
    int32_t out_date, return_date;
    bool listed;
  } cases[] = {
      {day, 0, true},           // out today
      {day - 3, 0, true},       // carried over from earlier days
      {day + 1, 0, false},      // a sign-out for tomorrow waits for its day
      {day, day, false},        // signed back in
      {day - 1, day - 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(listed_on(c.out_date, c.return_date, day), c.listed) << c.out_date - day << " " << c.return_date;
  }
}

TEST(BoardListing, OutSinceIsTheCarriedOverStartWhenThereIsOne) {
  const int32_t day = make_date(3, 14, 1991);
  OutSince own = out_since(day, make_time(9, 5), 0, 0);
  EXPECT_EQ(own.date, day);
  EXPECT_EQ(own.time, make_time(9, 5));
  OutSince carried = out_since(day, make_time(8, 0), day - 2, make_time(8, 30));
  EXPECT_EQ(carried.date, day - 2);
  EXPECT_EQ(carried.time, make_time(8, 30));
}

TEST(BoardListing, OverdueOnceTheDueDateAndTimeHavePassed) {
  const int32_t day = make_date(3, 14, 1991);
  const int32_t noon = make_time(12, 0);
  struct Case {
    int32_t due_date, due_time, now;
    bool overdue;
    const char* why;
  } cases[] = {
      {day, make_time(11, 0), noon, true, "due this morning"},
      {day, noon, noon, false, "due this very minute"},
      {day, make_time(12, 1), noon, false, "due this afternoon"},
      {day - 1, make_time(17, 0), make_time(8, 0), true, "due yesterday evening"},
      {day + 1, make_time(8, 0), make_time(23, 0), false, "due tomorrow"},
      {day, 0, make_time(23, 59), false, "due today, no time: the day is not over"},
      {day - 1, 0, make_time(0, 1), true, "due yesterday, no time"},
      {0, 0, noon, false, "no due date"},
  };
  for (const auto& c : cases) EXPECT_EQ(overdue(c.due_date, c.due_time, day, c.now), c.overdue) << c.why;
}

TEST(BoardListing, NicknamesMatchWhateverTheLetterCaseAndTrailingBlanks) {
  EXPECT_TRUE(same_nickname("jane", "JANE      "));
  EXPECT_TRUE(same_nickname("O'Neil", "O'NEIL"));
  EXPECT_FALSE(same_nickname("JANE", "JANET"));
  EXPECT_FALSE(same_nickname(" JANE", "JANE"));  // leading blanks count
  EXPECT_FALSE(same_nickname("\x82", "\x90"));   // only a to z fold: é is not É
}

}  // namespace
}  // namespace tav::data
