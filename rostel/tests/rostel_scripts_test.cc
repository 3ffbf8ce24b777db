// The out-list for scripts: the same entries as JSON and as CSV, and --who's answer by exit
// status, in the library and through the built command.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "data/signout.h"
#include "data/staff.h"
#include "rostel/rostel.h"
#include "storage/clock.h"
#include "storage/date_time.h"
#include "rostel/tests/signout_entries.h"
#include "storage/tests/scratch_dir.h"

namespace tav {
namespace {

using storage::make_date;
using storage::make_time;
using storage::testing::ScratchDir;

// The fake clock stands at noon on 3/14/1991. Six staff nicknames and five sign-outs cover each
// case: JANE is out and overdue, BOB is due tomorrow, ANN has been out since an earlier day with
// no due time, CAROL is back, and DAVE is dated tomorrow. ERIN has no sign-out.
class RostelScripts : public ::testing::Test {
 protected:
  static int32_t day(int m, int d) { return make_date(m, d, 1991); }
  // Members are built in declaration order, not in the order of this list: dir, clock, engine,
  // SGN, STF. So the engine gets a constructed clock, and the scratch path exists before set_name.
  RostelScripts() : clock(day(3, 14), make_time(12, 0)), engine(storage::posix_io(), clock), SGN(engine), STF(engine) {
    SGN.set_name(dir.file("SIGNOUT.DAT"));
    SGN.create_for_installation();
    SGN.SHARE();
    STF.set_name(dir.file("STAFF.DAT"));
    STF.create_for_installation();
    STF.SHARE();
    for (const char* nick : {"JANE", "BOB", "ANN", "CAROL", "DAVE", "ERIN"}) {
      STF.CLEAR();
      STF.NICKNAME = nick;
      STF.ADD();
    }
    add("JANE", day(3, 14), make_time(9, 5), day(3, 14), make_time(11, 0), "Dentist");
    add("BOB", day(3, 14), make_time(8, 0), day(3, 15), make_time(17, 0), "Seminar, \"advanced\"");
    add("ANN", day(3, 12), make_time(13, 30), day(3, 18), 0, "Vacation");
    add("CAROL", day(3, 14), make_time(7, 0), day(3, 14), make_time(9, 0), "Back already", day(3, 14));
    add("DAVE", day(3, 15), make_time(8, 0), day(3, 16), make_time(8, 0), "Tomorrow");
  }
  void add(const char* person, int32_t out_date, int32_t out_time, int32_t due_date, int32_t due_time,
           const char* reason, int32_t return_date = 0) {
    testing::add_signout(SGN, person, out_date, out_time, due_date, due_time, reason, return_date);
  }
  // Each call uses a fresh Engine on the same clock, so the handlers that run_rostel_data installs
  // never reach the fixture's engine. The fixture's files stay shared while it reads.
  std::string data(OutListFormat f, int expect_rc = 0) {
    std::ostringstream out, err;
    storage::Engine e(storage::posix_io(), clock);
    EXPECT_EQ(run_rostel_data(e, dir.path(), out, err, f), expect_rc) << err.str();
    return out.str();
  }
  int who(const std::string& nick) {
    std::ostringstream err;
    storage::Engine e(storage::posix_io(), clock);
    return rostel_who(e, dir.path(), nick, err);
  }

  ScratchDir dir;
  storage::FakeClock clock;
  storage::Engine engine;
  data::SignoutFile SGN;
  data::StaffFile STF;
};

// CAROL (back) and DAVE (tomorrow) are left off. JANE is overdue because her 11:00 due time is
// before the clock's 12:00.
TEST_F(RostelScripts, JsonHasTheOutListNewestFirstWithOverdue) {
  EXPECT_EQ(data(OutListFormat::kJson),
            R"([{"person":"JANE","out_date":"1991-03-14","out_time":"09:05","reason":"Dentist",)"
            R"("due_date":"1991-03-14","due_time":"11:00","overdue":true},)"
            R"({"person":"BOB","out_date":"1991-03-14","out_time":"08:00","reason":"Seminar, \"advanced\"",)"
            R"("due_date":"1991-03-15","due_time":"17:00","overdue":false},)"
            R"({"person":"ANN","out_date":"1991-03-12","out_time":"13:30","reason":"Vacation",)"
            R"("due_date":"1991-03-18","due_time":null,"overdue":false}])"
            "\n");
}

// BOB's reason needs quoting for its comma and its quotes. ANN's missing due time is an empty
// field.
TEST_F(RostelScripts, CsvHasAHeaderAndQuotesWhatNeedsIt) {
  EXPECT_EQ(data(OutListFormat::kCsv),
            "person,out_date,out_time,reason,due_date,due_time,overdue\n"
            "JANE,1991-03-14,09:05,Dentist,1991-03-14,11:00,true\n"
            "BOB,1991-03-14,08:00,\"Seminar, \"\"advanced\"\"\",1991-03-15,17:00,false\n"
            "ANN,1991-03-12,13:30,Vacation,1991-03-18,,false\n");
}

// An empty directory has no SIGNOUT.DAT, so the stop ends the run before anything is written.
TEST_F(RostelScripts, NoSignOutFileIsAnErrorWithNothingOnStandardOutput) {
  ScratchDir empty;
  std::ostringstream out, err;
  storage::Engine e(storage::posix_io(), clock);
  EXPECT_EQ(run_rostel_data(e, empty.path(), out, err, OutListFormat::kJson), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("SIGNOUT.DAT"), std::string::npos);
}

TEST_F(RostelScripts, WhoAnswersInOutOrError) {
  struct Case {
    const char* nick;
    int rc;
    const char* why;
  } cases[] = {
      {"JANE", 1, "out today"},
      {"jane", 1, "letter case does not matter"},
      {"ANN", 1, "out since an earlier day"},
      {"CAROL", 0, "signed back in"},
      {"DAVE", 0, "only signed out for tomorrow"},
      {"ERIN", 0, "no sign-out at all"},
      {"NOBODY", 2, "not on the staff list"},
      {"", 2, "no nickname"},
      {"ELEVENCHARS", 2, "longer than a nickname"},
  };
  // Each case reports its reason when it fails.
  for (const auto& c : cases) EXPECT_EQ(who(c.nick), c.rc) << c.why;
}

// The staff check comes before the walk, so the error names STAFF.DAT rather than SIGNOUT.DAT.
TEST_F(RostelScripts, WhoWithoutTheOfficesFilesIsAnError) {
  ScratchDir empty;
  std::ostringstream err;
  storage::Engine e(storage::posix_io(), clock);
  EXPECT_EQ(rostel_who(e, empty.path(), "JANE", err), 2);
  EXPECT_NE(err.str().find("STAFF.DAT"), std::string::npos);
}

// The built command: exit statuses and the refusal of a format it does not know. It dates by the
// system clock, so the entries here are dated from it.
TEST(RostelCommand, ExitStatusesOfWhoAndFormat) {
  ScratchDir dir;
  storage::Engine e;
  // The default engine's clock is used here, because the built command dates by the system clock.
  const int32_t today = e.clock().today();
  data::SignoutFile SGN(e);
  SGN.set_name(dir.file("SIGNOUT.DAT"));
  SGN.create_for_installation();
  SGN.SHARE();
  SGN.CLEAR();
  SGN.PERSON = "JANE";
  SGN.OUT_DATE = today - 1;  // yesterday: still out today, whenever today is
  SGN.OUT_TIME = make_time(9, 0);
  SGN.ADD();
  data::StaffFile STF(e);
  STF.set_name(dir.file("STAFF.DAT"));
  STF.create_for_installation();
  STF.SHARE();
  for (const char* nick : {"JANE", "BOB"}) {
    STF.CLEAR();
    STF.NICKNAME = nick;
    STF.ADD();
  }
  // Output is thrown away, and only the exit status is compared; a run that did not exit normally
  // gives -1.
  auto run = [&](const std::string& args) {
    std::string cmd = "cd '" + dir.path() + "' && '" ROSTEL_PATH "' " + args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run("--who JANE"), 1);
  EXPECT_EQ(run("--who=bob"), 0);
  // ZED is not on the staff list, and a bare --who has no value to take, so both answer 2.
  EXPECT_EQ(run("--who ZED"), 2);
  EXPECT_EQ(run("--who"), 2);
  EXPECT_EQ(run("--format json"), 0);
  EXPECT_EQ(run("--format=csv"), 0);
  // An unknown format is refused before any file is opened.
  EXPECT_EQ(run("--format xml"), 2);
}

}  // namespace
}  // namespace tav
