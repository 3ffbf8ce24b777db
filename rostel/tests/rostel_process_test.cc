// The built rostel command as a process, on an office its test made through the engine: the
// bytes on standard output, the message and exit code of a stop. The real command dates by the
// system clock, so the records here are dated from it too, and a run that straddles midnight is
// made again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "data/signout.h"
#include "storage/clock.h"
#include "storage/date_time.h"
#include "storage/engine.h"
#include "storage/tests/scratch_dir.h"

namespace tav {
namespace {

using storage::format_mmddyy;
using storage::make_time;
using storage::testing::ScratchDir;

struct Result {
  int exit_code = -1;
  std::string out, err;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the command in `dir`, with arguments it must ignore.
Result run_rostel_process(const ScratchDir& dir) {
  const std::string cmd = "cd '" + dir.path() + "' && '" ROSTEL_PATH "' ignored --args 1 >'" +
                          dir.file("out.txt") + "' 2>'" + dir.file("err.txt") + "'";
  int status = std::system(cmd.c_str());
  Result r;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = slurp(dir.file("out.txt"));
  r.err = slurp(dir.file("err.txt"));
  return r;
}

void add(data::SignoutFile& f, const char* person, int32_t out_date, int32_t out_time, int32_t due_date,
         int32_t due_time, const char* reason) {
  f.CLEAR();
  f.PERSON = person;
  f.OUT_DATE = out_date;
  f.OUT_TIME = out_time;
  f.DUE_DATE = due_date;
  f.DUE_TIME = due_time;
  f.REASON = reason;
  f.ADD();
  ASSERT_EQ(f.engine().error_code(), 0);
}

TEST(RostelProcess, ListsWhoIsOutOnStandardOutput) {
  storage::Clock& clock = storage::system_clock();
  for (int attempt = 0; attempt < 2; ++attempt) {
    ScratchDir dir;
    const int32_t today = clock.today();
    {
      storage::Engine engine;
      data::SignoutFile f(engine);
      f.set_name(dir.file("SIGNOUT.DAT"));
      f.create_for_installation();
      f.SHARE();
      ASSERT_EQ(engine.error_code(), 0);
      add(f, "ANN", today - 2, make_time(13, 30), today + 4, make_time(8, 0), "Vacation");
      add(f, "JANE", today, make_time(9, 5), today, make_time(11, 0), "Dentist");
      add(f, "BOB", today, make_time(8, 0), today + 1, make_time(17, 0), "Seminar");
      add(f, "CAROL", today + 1, make_time(8, 0), today + 1, make_time(9, 0), "Tomorrow");
      f.CLOSE();
    }
    Result r = run_rostel_process(dir);
    if (clock.today() != today && attempt == 0) continue;  // midnight passed: the dates moved
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "JANE out until 11:00 (Dentist)\n\r"
                     "BOB out until " + format_mmddyy(today + 1) + " at 17:00 (Seminar)\n\r"
                     "ANN out " + format_mmddyy(today - 2) + " at 13:30 until " + format_mmddyy(today + 4) +
                     " at 08:00 (Vacation)\n\r");
    return;
  }
}

TEST(RostelProcess, MissingFileEndsWithItsNameOnStandardError) {
  ScratchDir dir;
  Result r = run_rostel_process(dir);
  EXPECT_NE(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(dir.file("SIGNOUT.DAT") + " :2 FILE NOT FOUND"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tav
