// The board's listing, out-since and overdue rules, which the terminal board and the web board
// both take from one place.
#include <gtest/gtest.h>

#include <sstream>

#include "data/board_listing.h"
#include "data/office_files.h"
#include "data/office_setup.h"
#include "storage/clock.h"
#include "storage/date_time.h"
#include "storage/tests/scratch_dir.h"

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

// A person has messages when any message of theirs is on file: a number typed in the form, or
// left after another station abandoned number 1, counts as much as number 1.
TEST(BoardListing, HasMessagesWhateverTheirNumbers) {
  storage::testing::ScratchDir dir;
  storage::FakeClock clock;
  storage::Engine engine(storage::posix_io(), clock);
  std::ostringstream err;
  SetupRequest request;
  request.dir = dir.path();
  ASSERT_EQ(make_office(engine, request, err), 0) << err.str();
  OfficeFiles office(engine, dir.path());
  NotePadFile& NTE = office.NTE;
  NTE.SHARE();
  ASSERT_EQ(engine.error_code(), 0);
  const std::pair<const char*, int32_t> messages[] = {{"ann", 1}, {"bob", 2}, {"bob", 7}, {"carl", 3}};
  for (const auto& [person, number] : messages) {
    NTE.CLEAR();
    NTE.PERSON = person;
    NTE.NUMBER = number;
    NTE.ADD();
    ASSERT_EQ(engine.error_code(), 0);
  }
  const std::pair<const char*, bool> cases[] = {
      {"ann", true}, {"ANN", true}, {"bob", true}, {"carl", true},  // number 1 missing for bob and carl
      {"an", false}, {"anna", false}, {"bo", false}, {"dave", false}, {"aaron", false},
  };
  for (const auto& [person, has] : cases) EXPECT_EQ(has_messages(NTE, person), has) << person;
}

}  // namespace
}  // namespace tav::data
