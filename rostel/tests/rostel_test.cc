// The out-list command on sign-out files made by another station: the line forms, the order,
// what is left out, the errors, and its waits beside boards that hold records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>
#include <sstream>
#include <string>

#include "data/signout.h"
#include "rostel/rostel.h"
#include "storage/clock.h"
#include "storage/data_format.h"
#include "storage/date_time.h"
#include "storage/tests/scratch_dir.h"

namespace tav {
namespace {

using storage::make_date;
using storage::make_time;
using storage::testing::ScratchDir;

struct Entry {
  std::string person;
  int32_t out_date, out_time, due_date, due_time;
  std::string reason;
  int32_t return_date = 0, return_time = 0;
};

// A fake clock that lets a test act at a point of the command's waiting: `on_sleep` runs after
// each sleep with the total time slept so far.
class WaitingClock final : public storage::Clock {
 public:
  explicit WaitingClock(int32_t today) : fake_(today, make_time(10, 0)) {}
  int32_t today() override { return fake_.today(); }
  int32_t time_of_day() override { return fake_.time_of_day(); }
  int64_t monotonic_ms() override { return fake_.monotonic_ms(); }
  void sleep_ms(int64_t ms) override {
    fake_.sleep_ms(ms);
    slept_ += ms;
    if (on_sleep) on_sleep(slept_);
  }
  int64_t slept() const { return slept_; }
  std::function<void(int64_t)> on_sleep;

 private:
  storage::FakeClock fake_;
  int64_t slept_ = 0;
};

class Rostel : public ::testing::Test {
 protected:
  static int32_t day(int m, int d) { return make_date(m, d, 1991); }

  Rostel() : clock(day(3, 14)), engine(storage::posix_io(), clock), board(board_engine) {
    board.set_name(dir.file("SIGNOUT.DAT"));
    board.create_for_installation();
    board.SHARE();
  }

  // Adds the entry as a board station would; returns its record number.
  int32_t add(const Entry& e) {
    board.CLEAR();
    board.PERSON = e.person;
    board.OUT_DATE = e.out_date;
    board.OUT_TIME = e.out_time;
    board.REASON = e.reason;
    board.DUE_DATE = e.due_date;
    board.DUE_TIME = e.due_time;
    board.RETURN_DATE = e.return_date;
    board.RETURN_TIME = e.return_time;
    board.ADD();
    EXPECT_EQ(board_engine.error_code(), 0);
    return board.POINTER();
  }

  void add_example() {
    add({"JANE", day(3, 14), make_time(9, 5), day(3, 14), make_time(11, 0), "Dentist"});
    add({"BOB", day(3, 14), make_time(8, 0), day(3, 15), make_time(17, 0), "Seminar"});
    add({"ANN", day(3, 12), make_time(13, 30), day(3, 18), make_time(8, 0), "Vacation"});
  }

  int run() {
    out.str("");
    err.str("");
    return run_rostel(engine, dir.path(), out, err);
  }

  ScratchDir dir;
  WaitingClock clock;
  storage::Engine engine;
  storage::Engine board_engine;
  data::SignoutFile board;
  std::ostringstream out, err;
};

const std::string kExample =
    "JANE out until 11:00 (Dentist)\n\r"
    "BOB out until 03/15/91 at 17:00 (Seminar)\n\r"
    "ANN out 03/12/91 at 13:30 until 03/18/91 at 08:00 (Vacation)\n\r";

TEST_F(Rostel, ExampleNewestFirstEachLineEndedByLineFeedThenReturn) {
  add_example();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(out.str(), kExample);
  EXPECT_EQ(err.str(), "");
}

TEST_F(Rostel, NothingToList) {
  EXPECT_EQ(run(), 0);  // an empty file
  EXPECT_EQ(out.str(), "");
  add({"JANE", day(3, 14), make_time(9, 5), day(3, 14), make_time(11, 0), "Dentist", day(3, 14), make_time(10, 0)});
  add({"BOB", day(3, 13), make_time(8, 0), day(3, 13), make_time(9, 0), "Doctor", 0, make_time(8, 30)});
  EXPECT_EQ(run(), 0);  // only people who are back
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");
}

TEST_F(Rostel, EntryForTomorrowIsSkippedAndTodaysArePrinted) {
  add_example();
  add({"CAROL", day(3, 15), make_time(8, 0), day(3, 15), make_time(12, 0), "Course"});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(out.str(), kExample);
}

TEST_F(Rostel, LineForms) {
  const struct {
    Entry e;
    const char* line;
  } cases[] = {
      {{"ANN", day(3, 13), make_time(16, 45), day(3, 14), make_time(9, 0), "Sick Leave"},
       "ANN out 03/13/91 at 16:45 until 03/14/91 at 09:00 (Sick Leave)"},
      {{"JANE", day(3, 14), make_time(9, 5), day(3, 14), make_time(11, 0), ""}, "JANE out until 11:00 ()"},
      {{"LONGNAME10", day(3, 14), make_time(9, 5), 0, 0, "Out"}, "LONGNAME10 out until  at  (Out)"},
      {{"BOB", day(3, 14), make_time(0, 5), day(4, 1), make_time(23, 59), "A reason of thirty characters!"},
       "BOB out until 04/01/91 at 23:59 (A reason of thirty characters!)"},
  };
  for (const auto& c : cases) {
    board.CLOSE();
    board.create_for_installation();
    board.SHARE();
    add(c.e);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(out.str(), std::string(c.line) + "\n\r");
  }
}

// Newest first by (OUT_DATE, OUT_TIME); among equal times the later record comes first.
TEST_F(Rostel, ManyEntriesComeNewestFirst) {
  struct Added {
    int32_t date, time, record;
    std::string person;
  };
  std::vector<Added> added;
  for (int i = 0; i < 40; ++i) {
    Added a{day(3, 14) - (i * 7) % 3, make_time(8 + (i * 3) % 5, 0), 0, "P" + std::to_string(i)};
    a.record = add({a.person, a.date, a.time, day(3, 20), make_time(8, 0), "R"});
    added.push_back(a);
  }
  std::sort(added.begin(), added.end(), [](const Added& x, const Added& y) {
    return std::tie(x.date, x.time, x.record) > std::tie(y.date, y.time, y.record);
  });
  std::string want;
  for (const Added& a : added) {
    data::SignoutRecord r{};
    r.PERSON = a.person;
    r.OUT_DATE = a.date;
    r.OUT_TIME = a.time;
    r.DUE_DATE = day(3, 20);
    r.DUE_TIME = make_time(8, 0);
    r.REASON = "R";
    want += *rostel_line(r, day(3, 14)) + "\n\r";
  }
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(out.str(), want);
}

TEST_F(Rostel, MissingFileStopsWithItsNameAndTheError) {
  board.CLOSE();
  board.REMOVE();
  EXPECT_NE(run(), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("SIGNOUT.DAT :2"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("FILE NOT FOUND"), std::string::npos) << err.str();
}

TEST_F(Rostel, MissingKeyFileStopsAndIsNotRebuilt) {
  add_example();
  board.CLOSE();
  std::filesystem::remove(dir.file("SIGNOUT.K01"));
  EXPECT_NE(run(), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("SIGNOUT"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find(":46"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(dir.file("SIGNOUT.K01")));
}

// A board holding a sign-out while its user edits it: the command waits for the release, then
// lists the record as written.
TEST_F(Rostel, WaitsForARecordABoardHolds) {
  add_example();
  const int32_t bob = 2;
  board.HOLD();
  board.GET(bob);
  ASSERT_EQ(board_engine.error_code(), 0);
  clock.on_sleep = [&](int64_t slept) {
    if (slept >= 5000 && board.held_record() == bob) {
      board.DUE_TIME = make_time(18, 0);
      board.PUT();
      ASSERT_EQ(board_engine.error_code(), 0);
      board.RELEASE();
    }
  };
  EXPECT_EQ(run(), 0);
  EXPECT_GE(clock.slept(), 5000);
  EXPECT_LT(clock.slept(), kRostelRetryLimitSeconds * 1000);  // released, not taken over
  // What it waited for, on standard error once a second had passed.
  EXPECT_NE(err.str().find("rostel: waiting for SIGNOUT.DAT: record 2 is held by another station (1 s)"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(out.str(),
            "JANE out until 11:00 (Dentist)\n\r"
            "BOB out until 03/15/91 at 18:00 (Seminar)\n\r"
            "ANN out 03/12/91 at 13:30 until 03/18/91 at 08:00 (Vacation)\n\r");
}

// A board that stopped while holding a sign-out leaves the held mark in its slot; the command
// takes the record over after the retry limit instead of waiting for ever.
TEST_F(Rostel, StaleHoldIsTakenOverAfterTheRetryLimit) {
  add_example();
  board.CLOSE();
  const auto& def = data::signout_def();
  const std::string path = dir.file("SIGNOUT.DAT");
  const long status_at = static_cast<long>(def.data_start() + def.slot_length() * 1);  // record 2
  {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(status_at);
    f.put(static_cast<char>(storage::kStatusHeld));
  }
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(out.str(), kExample);
  EXPECT_GE(clock.slept(), kRostelRetryLimitSeconds * 1000);
  EXPECT_LT(clock.slept(), (kRostelRetryLimitSeconds + 5) * 1000);
  std::ifstream f(path, std::ios::binary);
  f.seekg(status_at);
  EXPECT_EQ(f.get() & storage::kStatusHeld, 0);  // released at the end
}

TEST_F(Rostel, LeavesNoHoldBehind) {
  add_example();
  EXPECT_EQ(run(), 0);
  for (int32_t n = 1; n <= 3; ++n) {
    board.HOLD(0);
    board.GET(n);
    EXPECT_EQ(board_engine.error_code(), 0) << n;
  }
}

}  // namespace
}  // namespace tav
