// The built rostel command as a process, on an office its test made through the engine: the
// bytes on standard output, the message and exit code of a stop. The real command dates by the
// system clock, so the records here are dated from it too, and a run that straddles midnight is
// made again.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "data/signout.h"
#include "storage/clock.h"
#include "storage/date_time.h"
#include "storage/engine.h"
#include "rostel/tests/signout_entries.h"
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

using testing::add_signout;

// Makes the office's sign-out file in `dir` and lets `fill` add its records.
template <class Fill>
void make_signouts(const ScratchDir& dir, Fill fill) {
  storage::Engine engine;
  data::SignoutFile f(engine);
  f.set_name(dir.file("SIGNOUT.DAT"));
  f.create_for_installation();
  f.SHARE();
  ASSERT_EQ(engine.error_code(), 0);
  fill(f);
  f.CLOSE();
}

TEST(RostelProcess, ListsWhoIsOutOnStandardOutput) {
  storage::Clock& clock = storage::system_clock();
  for (int attempt = 0; attempt < 2; ++attempt) {
    ScratchDir dir;
    const int32_t today = clock.today();
    make_signouts(dir, [&](data::SignoutFile& f) {
      add_signout(f, "ANN", today - 2, make_time(13, 30), today + 4, make_time(8, 0), "Vacation");
      add_signout(f, "JANE", today, make_time(9, 5), today, make_time(11, 0), "Dentist");
      add_signout(f, "BOB", today, make_time(8, 0), today + 1, make_time(17, 0), "Seminar");
      add_signout(f, "CAROL", today + 1, make_time(8, 0), today + 1, make_time(9, 0), "Tomorrow");
    });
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

// Runs the command in `dir` with its standard output on a pseudo-terminal in raw mode (so the
// bytes read are exactly those written), in the locale `lc_all`, with `args`.
std::string run_on_terminal(const ScratchDir& dir, const char* lc_all, std::vector<std::string> args) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return "no pty";
  std::string slave_name = ::ptsname(master);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    int slave = ::open(slave_name.c_str(), O_RDWR);
    termios t;
    ::tcgetattr(slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);
    ::dup2(slave, STDOUT_FILENO);
    ::close(slave);
    ::close(master);
    if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
    ::setenv("LC_ALL", lc_all, 1);
    std::vector<char*> argv = {const_cast<char*>(ROSTEL_PATH)};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(ROSTEL_PATH, argv.data());
    ::_exit(127);
  }
  std::string out;
  char buf[512];
  for (;;) {  // the read fails with EIO once the command has ended and closed the terminal
    ssize_t n = ::read(master, buf, sizeof buf);
    if (n > 0) out.append(buf, static_cast<size_t>(n));
    else if (n < 0 && errno == EINTR) continue;
    else break;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(master);
  return out;
}

TEST(RostelProcess, OnATerminalWritesTextInItsCharacterSetWithOrdinaryLineEnds) {
  storage::Clock& clock = storage::system_clock();
  ScratchDir dir;
  const int32_t today = clock.today();
  make_signouts(dir, [&](data::SignoutFile& f) {
    add_signout(f, "ANN", today, make_time(9, 0), today, make_time(11, 0), "Caf\x82 in Z\x81rich");
    add_signout(f, "BOB", today, make_time(9, 5), today, make_time(12, 0), "\x1b[2J\x1b[H");
  });
  struct Case {
    const char* locale;
    std::vector<std::string> args;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"C.UTF-8", {}, "BOB out until 12:00 (\xe2\x86\x90[2J\xe2\x86\x90[H)\n"
                      "ANN out until 11:00 (Caf\xc3\xa9 in Z\xc3\xbcrich)\n"},
      {"C", {}, "BOB out until 12:00 (?[2J?[H)\nANN out until 11:00 (Caf? in Z?rich)\n"},
      {"C.UTF-8", {"--raw"}, "BOB out until 12:00 (\x1b[2J\x1b[H)\n\r"
                             "ANN out until 11:00 (Caf\x82 in Z\x81rich)\n\r"},
  };
  for (const Case& c : cases) {
    std::string out = run_on_terminal(dir, c.locale, c.args);
    if (clock.today() != today) GTEST_SKIP() << "midnight passed during the test";
    EXPECT_EQ(out, c.expected) << c.locale << (c.args.empty() ? "" : " --raw");
  }
}

TEST(RostelProcess, RawIntoAFileIsTheSameExactStream) {
  ScratchDir dir;
  const int32_t today = storage::system_clock().today();
  make_signouts(dir, [&](data::SignoutFile& f) {
    add_signout(f, "ANN", today, make_time(9, 0), today, make_time(11, 0), "Caf\x82");
  });
  Result plain = run_rostel_process(dir);
  const std::string cmd = "cd '" + dir.path() + "' && '" ROSTEL_PATH "' --raw >'" + dir.file("raw.txt") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(slurp(dir.file("raw.txt")), plain.out);
  EXPECT_NE(plain.out.find("Caf\x82)\n\r"), std::string::npos) << plain.out;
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
